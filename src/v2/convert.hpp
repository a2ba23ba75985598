// Runs cdmg2csv itself on three channels: their components go under the
// fixed names into a private scratch folder, cdmg2csv is started there with
// posix_spawn (no shell), the table name typed on its standard input, and
// its report, when it fails, is mapped back to the channel it names.
#ifndef CDMG2CSV_V2_CONVERT_HPP
#define CDMG2CSV_V2_CONVERT_HPP

#include "channel.hpp"

#include <string>

// Converts `columns` with the cdmg2csv at `converter`, in the folder
// `scratch` (which holds nothing else of value), and returns the table it
// wrote. Throws a RecordError with cdmg2csv's reason and the channel it
// names, and stop_signals::Stopped when the batch is stopped meanwhile.
std::string convert_with_cdmg2csv(const std::string &converter,
                                  const std::string &scratch,
                                  const Columns &columns);

// The reason of a failed cdmg2csv run as the batch reports it, from its
// wait status and its report on standard error: "channel 3 (Up,
// chan001.v2): invalid number: incomprehensible list input".
std::string failure_reason(int wait_status, const std::string &report,
                           const Columns &columns);

#endif

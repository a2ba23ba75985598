// The batch before anything is converted: the table (or tables) of each
// record, named and placed as the options say, and the tables whose paths
// clash refused, every one of them, each naming the others.
#ifndef CDMG2CSV_V2_PLAN_HPP
#define CDMG2CSV_V2_PLAN_HPP

#include "options.hpp"
#include "record_job.hpp"

#include <vector>

// One job a record, in the order of the records.
std::vector<RecordJob> plan_batch(const Options &options);

// The NAME of the table of `record`: a file's name without its extension,
// a folder's own name (also for ".", ".." and a trailing "/").
std::string table_name(const std::string &record);

#endif

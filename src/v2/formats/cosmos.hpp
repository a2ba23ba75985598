// COSMOS strong-motion files (format v01.20, .V2c and .V1c as the data
// centres publish them): a check that a file is one, and a reader of its
// channels. The layout is in cosmos_layout.hpp; nothing outside this module
// knows its lines, header values or words.
#ifndef CDMG2CSV_V2_FORMATS_COSMOS_HPP
#define CDMG2CSV_V2_FORMATS_COSMOS_HPP

#include "channel.hpp"

#include <string>
#include <string_view>

namespace cosmos {

// Whether `bytes` hold a COSMOS file: its first line has a data type in
// columns 1 to 25 and then "(Format v... with N text lines)".
bool is_cosmos(std::string_view bytes);

// The channels of the COSMOS file `bytes`, named `source` in the record, in
// the order the file holds them, each with its series of the quantity
// `wanted` when the file has a section of it. The sections of one station
// channel (acceleration, velocity, displacement) make one channel. The
// values are cut from their lines by the columns of the data line's
// format and written to the component as their text stands, or, in g,
// times standard gravity in cm/s². Throws a RecordError naming the channel
// for a section that is not whole (a header shorter than its line says, no
// End-of-data line, a value that is not a number), a data type other than
// acceleration (corrected or uncorrected), velocity or displacement, a
// format version other than v01.20, an interval that is unknown, and units
// the table cannot be in.
Channels read_cosmos(std::string_view bytes, const std::string &source,
                     Quantity wanted);

} // namespace cosmos

#endif

// The formats cdmg2csv-v2 reads, each in a module of its own with a check
// "is this file mine?" (by content) and a reader of its channels. This
// chooses the module for a file.
#ifndef CDMG2CSV_V2_FORMATS_FORMATS_HPP
#define CDMG2CSV_V2_FORMATS_FORMATS_HPP

#include "channel.hpp"

#include <string>
#include <string_view>

namespace formats {

// The channels of the file `bytes`, named `source` in its record, read by
// the module that claims it, each with its series of the quantity `wanted`
// when it holds one. A file no module claims is refused as "not a record
// of a known format".
Channels read_channels(std::string_view bytes, const std::string &source,
                       Quantity wanted);

// Whether a file of a folder or .zip named `name` is one to read: its
// extension is one the formats use, in any letter case.
bool is_record_file_name(std::string_view name);

// The extensions of record files, for messages: ".v2, .v2c, ...".
std::string record_extensions();

// `name` without an extension the formats use (or ".zip"): the NAME of the
// table of a record file.
std::string table_stem(std::string_view name);

} // namespace formats

#endif

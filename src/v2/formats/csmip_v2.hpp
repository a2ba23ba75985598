// Corrected (Volume 2) records as the state strong-motion program publishes
// them: a check that a file is one, and a reader of its channels. The
// layout is in csmip_v2_layout.hpp; nothing outside this module knows its
// record numbers or words.
#ifndef CDMG2CSV_V2_FORMATS_CSMIP_V2_HPP
#define CDMG2CSV_V2_FORMATS_CSMIP_V2_HPP

#include "channel.hpp"

#include <string>
#include <string_view>

namespace csmip_v2 {

// Whether `bytes` hold a V2 file: its first record that is not blank is the
// title of an accelerogram or names a channel ("Chan  1:"), in any case.
bool is_csmip_v2(std::string_view bytes);

// The channels of the V2 file `bytes`, named `source` in the record, in the
// order the file holds them, each with its series of the quantity `wanted`
// when it holds one. The component of the accelerations is the channel's
// records up to their end, as they stand; the velocities and displacements
// (each a block after its own caption) are written as a component of
// their own, with the values as the file writes them. Throws a RecordError when
// the file is not a whole V2 file: a channel with no "/&" record, text
// after the last one other than Ctrl-Z padding and blanks, a record 1 that
// names no channel, a header without its sample count or interval, or a
// channel that ends before its samples.
Channels read_csmip_v2(std::string_view bytes, const std::string &source,
                       Quantity wanted);

// Whether the orientation a V2 header gives names a vertical channel.
bool is_vertical(std::string_view orientation);

} // namespace csmip_v2

#endif

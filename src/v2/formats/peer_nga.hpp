// Records of the PEER NGA ground-motion database (.AT2, .VT2, .DT2 files,
// one quantity of one channel each): a check that a file is one, and a
// reader of its channel. The layout is in peer_nga_layout.hpp; nothing
// outside this module knows its lines or words.
#ifndef CDMG2CSV_V2_FORMATS_PEER_NGA_HPP
#define CDMG2CSV_V2_FORMATS_PEER_NGA_HPP

#include "channel.hpp"

#include <string>
#include <string_view>

namespace peer_nga {

// Whether `bytes` hold a PEER NGA file: line 1 is one of the database's two
// titles and line 4 gives the sample count and interval in one of its two
// forms (whatever the file's name).
bool is_peer_nga(std::string_view bytes);

// The channel of the PEER NGA file `bytes`, named `source` in the record,
// with its series of the quantity `wanted` when the file holds that
// quantity (line 3 says which it holds). Its values go into the component
// as the file writes them when they are in the table's units already
// (cm/s², cm/s, cm); accelerations in g are multiplied by standard gravity
// into cm/s². The channel is not numbered (the record numbers its channels
// in file-name order); its merge key is `source` without the extension, so
// that the .AT2, .VT2 and .DT2 files of one channel join.
//
// Throws a RecordError, naming the component, when line 3 names no
// quantity or units the table can be written in, when a value is not a
// number, and when the file holds fewer values than line 4's NPTS (cut
// short) or more.
Channels read_peer_nga(std::string_view bytes, const std::string &source,
                       Quantity wanted);

// Whether a component as line 2 writes it is vertical.
bool is_vertical(std::string_view component);

} // namespace peer_nga

#endif

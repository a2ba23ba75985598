// The working copy a component file is read from.
//
// The run-time reads a component through a stdio stream on one descriptor.
// Before the first read the descriptor is given a private in-memory copy of
// the file with LF line ends, so that the run-time never reads or writes
// the file itself and a named pipe is read to its end once; the copy can
// then be rewritten where the published layout needs it without touching
// the file. Of a regular file, the copy holds only what the reads can
// reach: first the header, then, once the sample count is known, the
// samples; what no read comes to (the velocity and displacement blocks of
// a published file) is neither read nor copied.
#ifndef CDMG2CSV_PRIVATE_COPY_HPP
#define CDMG2CSV_PRIVATE_COPY_HPP

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int64_t kMebibyte = std::int64_t{1024} * 1024;

// The most bytes a component file may hold: far above a 1,000,000-sample
// channel with its velocity and displacement blocks (about 35 MB), and low
// enough that a source that never ends cannot fill the memory.
inline constexpr std::int64_t kComponentLimit = 512 * kMebibyte;

// What the reads of a component's header reach before its samples, as
// HeaderReach counts them: whole records, reads of one value each, whole
// records.
struct HeaderReads {
  std::int32_t records_before;
  std::int32_t value_reads;
  std::int32_t records_after;
};

// Puts a working copy of the file on `descriptor` under the same descriptor,
// positioned at its start, with its CR-LF line ends made LF line ends. A
// named pipe or a device is copied to its end. Of a regular file, the copy
// holds what the reads of `header` can reach (and the rest of the piece they
// end in); the rest of the file waits on a read-only descriptor of its own
// for part_touching_values. `name` names the file in the report when that
// fails, and when the file holds more than kComponentLimit bytes, which is
// refused.
void make_private_copy(int descriptor, const HeaderReads &header,
                       std::string_view name);

// The record of the copy on `descriptor` that starts at byte `offset`,
// without its line end; at most `limit` bytes of it.
std::string peek_record(int descriptor, std::int64_t offset,
                        std::size_t limit, std::string_view name);

// Overwrites `count` bytes of the copy at `offset` with blanks.
void blank_bytes(int descriptor, std::int64_t offset, std::size_t count,
                 std::string_view name);

// Replaces the copy on `descriptor` with one whose text from `offset` on
// (what the copy holds, then what is left of the file) has every touching
// value parted from the one before it by a blank (see TouchingValueFilter),
// and positions the descriptor at `offset`. The new copy ends with the
// records that list-directed reads of `values` reals, `per_read` a read, can
// reach from `offset` (see ReadReach): no read ever comes to what follows
// them, such as the velocity block of a published file, so it is neither
// read nor copied. The file is let go.
void part_touching_values(int descriptor, std::int64_t offset,
                          std::int64_t values, std::int32_t per_read,
                          std::string_view name);

#endif

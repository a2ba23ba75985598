// A small typed layer over the libf2c I/O run-time.
//
// The rest of the program reads as its own steps (open a file, read a text
// record, read values, print a console record, write a row) while every byte
// still moves through the run-time's units, with its rules for records and
// list input and its fatal-error report. Every call that can fail ends the
// run through that report; none returns an error.
#ifndef CDMG2CSV_FORTRAN_IO_HPP
#define CDMG2CSV_FORTRAN_IO_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct HeaderReads;

namespace fio {

inline constexpr int kErrorOutput = 0;
inline constexpr int kConsoleInput = 5;
inline constexpr int kConsoleOutput = 6;
inline constexpr int kDataUnit = 11;

// A fixed-length, blank-padded text buffer: file names and text records.
inline constexpr std::size_t kTextLength = 80;
using Text = std::array<char, kTextLength>;

// Assigns `text` to `buffer`, cut at its length or filled up with blanks.
void assign(Text &buffer, std::string_view text);

// The text of `buffer` without its trailing blanks: the name a file is
// opened under.
std::string_view trimmed(const Text &buffer);

// Starts the run-time, once the process is safe to run (process::start):
// the console units are connected and marked never to be cut. The run-time
// closes every unit at exit.
void start(int argc, char **argv);

// Ends the run with status 0, closing every unit still connected; or, when
// an ending signal came before, with its report and status 1.
[[noreturn]] void stop();

// One item of a list-directed console record: a text or an integer.
class ConsoleItem {
public:
  ConsoleItem(std::string_view text) : text_(text) {}
  ConsoleItem(const char *text) : text_(text) {}
  ConsoleItem(const std::string &text) : text_(text) {}
  ConsoleItem(std::int32_t integer) : integer_(integer), is_integer_(true) {}

  std::string_view text() const { return text_; }
  std::int32_t integer() const { return integer_; }
  bool is_integer() const { return is_integer_; }

private:
  std::string_view text_;
  std::int32_t integer_ = 0;
  bool is_integer_ = false;
};

// Each statement below that reads or writes a record first ends the run on
// an ending signal that came (process::end_if_signalled), so that a run
// ends between records and rows.

// Prints one list-directed record on the console; no items print an empty
// line.
void print_record(std::initializer_list<ConsoleItem> items);

// Connects `unit` to the existing file `name` for sequential formatted
// reading. The file itself is held only on a read-only descriptor, and only
// until what the reads can reach of it has been copied (see
// private_copy.hpp): at first what the reads of `header` reach; a named
// pipe is read once its writer is done. A file that is not a regular one is
// opened and copied in a process::BlockingStep, the transcript flushed
// before. Returns the descriptor the unit reads from.
int open_component(int unit, const Text &name, const HeaderReads &header);

// Connects `unit` to the file `name` for the table: created when missing,
// overwritten from its start otherwise. Until close_table, an ending signal
// ends the run with the table cut after what reached it: between rows, or at
// once when the table is a pipe or a device, where a write may wait for
// good (a process::BlockingStep). Returns the descriptor the unit writes to.
int open_table(int unit, const Text &name);

// Checks that every row reached the table, ends the file after the rows and
// disconnects it. The run-time ignores refused writes, so a regular file is
// checked to hold `expected_bytes`: a short file ends the run with the
// run-time's report under the operation "write" and the system's reason, or
// with the program's own report when the system gives none.
void close_table(int unit, const Text &name, int descriptor,
                 std::int64_t expected_bytes);

// Drops whatever the stream of `unit` has read ahead and returns where its
// next record starts, in bytes from the file's start; the unit's descriptor
// stands there, so the next read takes what the descriptor holds from there
// on, even when it has been rewritten.
std::int64_t hand_back_read_ahead(int unit);

// Flushes the console output and returns the system's reason (an errno
// value) when the console could not be written, now or earlier; 0 when all
// of it went out.
int flush_console();

// Whether the console output is a terminal.
bool console_is_terminal();

// Whether the names `a` and `b` lead to the same file (device and inode),
// through any symbolic or hard link; false when either does not exist.
bool same_file(const std::string &a, const std::string &b);

// Disconnects `unit`, keeping the file.
void close(int unit);

// Reads the next record of `unit` with the format "(a80)".
void read_text(int unit, Text &buffer);

// Reads the output-name line from the console with the format "(a80)"; a
// carriage return that ended the line is not part of the text. The
// transcript is flushed first, and the read is a process::BlockingStep.
void read_console_text(Text &buffer);

// A list-directed read with no items: passes over exactly one record.
void skip_record(int unit);

// A list-directed read of one integer into `value`. Returns the value as
// read: it differs from `value` only when it lies beyond the 32-bit range,
// which the run-time wraps.
double read_integer(int unit, std::int32_t &value);

// A list-directed read of `count` reals into values[0..count).
void read_reals(int unit, float *values, int count);

// Writes one record under a format of A edit descriptors from `count` texts
// of `length` characters each, lying one after another from `texts`: one
// statement that hands them all to the run-time in a single transfer.
void write_texts(int unit, const char *format, const char *texts,
                 std::int32_t count, std::int32_t length);

} // namespace fio

#endif

// Small text helpers shared by the format readers and the reports: records
// (lines) of a file with their byte positions, case-insensitive search,
// trimming and numbers as the headers write them.
#ifndef CDMG2CSV_V2_TEXT_HPP
#define CDMG2CSV_V2_TEXT_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// One record of a file: its text without the line end (LF or CR-LF), and
// where it begins and where the next record begins, in bytes.
struct Record {
  std::string_view text;
  std::size_t begin = 0;
  std::size_t next = 0;
};

// The records of `bytes`; a last record without a line end counts too.
std::vector<Record> records(std::string_view bytes);

// The text of the first record of `bytes` that holds more than blanks and
// tabs, without its line end; empty when there is none. Reads no further.
std::string_view first_nonblank_record(std::string_view bytes);

// Where `needle` first stands in `haystack` from `from` on, in any letter
// case; npos when nowhere.
std::size_t find_nocase(std::string_view haystack, std::string_view needle,
                        std::size_t from = 0);

bool starts_with_nocase(std::string_view text, std::string_view prefix);
bool equals_nocase(std::string_view a, std::string_view b);
std::string lower(std::string_view text);

// `text` without blanks and tabs at either end.
std::string_view trim(std::string_view text);

// The first word of `text` (up to a blank, tab or comma), after blanks.
std::string_view first_word(std::string_view text);

// `word` as a whole decimal integer (an optional sign, digits); nothing
// when it is anything else or beyond 64 bits.
std::optional<std::int64_t> integer(std::string_view word);

// `word` as a whole real number ("0.010", ".020", "-388.166", "1.5E-3");
// nothing when it is anything else.
std::optional<double> real(std::string_view word);

// `word` as `real` reads it, quicker for the values of a data block: a
// word of at most 15 digits (leading zeros counted) and a power of ten no
// larger than 10^22 is its digits as an exact integer times or over an
// exact power of ten, which one operation rounds to the nearest double, as
// strtod does; any other word goes to `real`.
std::optional<double> decimal(std::string_view word);

// `value` with `decimals` decimals, as printf's %.*f writes it.
std::string fixed(double value, int decimals);

} // namespace text

#endif

// The text of a value cdmg2csv-v2 computes in a change of units (g to
// cm/s², milliseconds to seconds): 9 significant digits, exactly as
// printf's "%.9g" writes them, at a fraction of printf's cost, as a record
// may hold hundreds of thousands of such values.
#ifndef CDMG2CSV_V2_COMPUTED_TEXT_HPP
#define CDMG2CSV_V2_COMPUTED_TEXT_HPP

#include <array>
#include <string_view>

inline constexpr int kComputedDigits = 9;

// Room for the longest text: a sign, nine digits, a point, up to four
// zeros after it, or an exponent.
using ComputedBuffer = std::array<char, 32>;

// `value` as "%.9g" writes it, in `buffer`.
std::string_view computed_text(double value, ComputedBuffer &buffer);

#endif

// A value computed where units change (an acceleration in g made cm/s²),
// written as printf's "%.9g" writes it: 9 significant digits, rounded to
// nearest with ties to even from the exact binary value, trailing zeros
// dropped, in exponent form below 1e-4 and from 1e9 up. Much cheaper than
// printf, and than std::to_chars with a precision, for the values of a
// record, and falls back on std::to_chars for the rest.
#ifndef CDMG2CSV_V2_NINE_DIGITS_HPP
#define CDMG2CSV_V2_NINE_DIGITS_HPP

#include <cstddef>

// Room for any value "%.9g" writes: "-1.23456789e-308" and more.
inline constexpr std::size_t kNineDigitsRoom = 32;

// Writes `value` into [first, first + kNineDigitsRoom) and returns the
// end of what it wrote.
char *write_nine_digits(double value, char *first);

#endif

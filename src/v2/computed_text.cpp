// Writes a computed value with 9 significant digits as "%.9g" does: values
// whose text has no exponent (from 0.0001 to below 10^9, which covers every
// acceleration, velocity and displacement) are rounded here in exact
// integer arithmetic, ties to even as printf rounds them; the rest go to
// std::to_chars, which writes the same text.
#include "computed_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

__extension__ using Wide = unsigned __int128;

// The parts of a double: 52 bits of fraction under an exponent of 11 bits,
// biased by 1023.
constexpr int kFractionBits = 52;
constexpr int kExponentMask = 0x7ff;
constexpr int kBias = 1023;
constexpr double kLog10Of2 = 0.30102999566398120;
// The digits of a value rounded to nine: from 10^8 up to below 10^9.
constexpr std::uint64_t kLeastDigits = 100000000;
constexpr std::uint64_t kMostDigits = 1000000000;
// %g writes a value without an exponent when its decimal exponent X,
// after rounding, is at least -4 and below the number of digits.
constexpr int kLeastFixedExponent = -4;
constexpr std::uint64_t kPowersOfTen[] = {
    1,           10,           100,          1000,      10000,
    100000,      1000000,      10000000,     100000000, 1000000000,
    10000000000, 100000000000, 1000000000000};
constexpr int kMostDecimals =
    static_cast<int>(sizeof kPowersOfTen / sizeof kPowersOfTen[0]) - 1;
constexpr int kMostShift = 127;
// "00" to "99", for writing the digits two at a time.
constexpr std::uint32_t kHundred = 100;
constexpr char kDigitPairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

std::string_view by_library(double value, ComputedBuffer &buffer) {
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::general, kComputedDigits);
  return {buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())};
}

// The nine digits of |value| (an integer m times 2^-shift) rounded with
// `decimals` decimals, ties to even; 0 when they are not nine digits.
std::uint64_t rounded_digits(std::uint64_t mantissa, int shift, int decimals,
                             bool &too_small) {
  const Wide scaled =
      Wide{mantissa} * kPowersOfTen[static_cast<std::size_t>(decimals)];
  const auto bits = static_cast<unsigned>(shift);
  const Wide whole = scaled >> bits;
  too_small = whole < kLeastDigits;
  if (too_small || whole >= kMostDigits) {
    return 0;
  }
  const Wide rest = scaled - (whole << bits);
  const Wide half = Wide{1} << (bits - 1);
  auto digits = static_cast<std::uint64_t>(whole);
  if (rest > half || (rest == half && (digits & 1U) != 0)) {
    ++digits;
  }
  return digits;
}

// The nine digits of `magnitude` and its decimal exponent, found in double
// precision where that is sure: |value| times an exact power of ten is
// rounded once, so it lies within half a unit in the last place (below
// 10^-7 for a number below 10^9) of the exact product, and only a product
// that close to halfway between two integers could round either way.
// False, leaving both alone, when the value is outside the fixed form or
// that close to a tie; the exact path decides then.
bool nearly_exact_digits(double magnitude, int estimate,
                         std::uint64_t &digits, int &decimal_exponent) {
  static constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5, 1e6,
                                     1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  constexpr double kTieMargin = 1e-6;
  for (int exponent = estimate; exponent <= estimate + 1; ++exponent) {
    const int decimals = kComputedDigits - 1 - exponent;
    if (decimals < 0 || decimals > kMostDecimals) {
      return false;
    }
    const double scaled = magnitude * kExactPowersOfTen[decimals];
    if (scaled >= static_cast<double>(kMostDigits)) {
      continue; // the estimate was one too low
    }
    if (scaled < static_cast<double>(kLeastDigits)) {
      return false;
    }
    const auto whole = static_cast<std::uint64_t>(scaled); // its floor
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < kTieMargin) {
      return false;
    }
    digits = whole + (fraction > 0.5 ? 1U : 0U);
    decimal_exponent = exponent;
    return true;
  }
  return false;
}

} // namespace

std::string_view computed_text(double value, ComputedBuffer &buffer) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int>((bits >> kFractionBits) & kExponentMask);
  if (biased == 0 || biased == kExponentMask) { // zero, subnormal, inf, nan
    return by_library(value, buffer);
  }
  // |value| = mantissa * 2^-shift, and at least 2^(biased - kBias).
  const std::uint64_t mantissa =
      (bits & ((std::uint64_t{1} << kFractionBits) - 1)) |
      (std::uint64_t{1} << kFractionBits);
  const int shift = kBias + kFractionBits - biased;
  // X, the decimal exponent: at least floor(log10(2^(biased - kBias))),
  // and at most one more; the digits show which.
  const double binary_decades = (biased - kBias) * kLog10Of2;
  int decimal_exponent = static_cast<int>(binary_decades); // toward zero
  if (decimal_exponent > binary_decades) {
    --decimal_exponent; // down, to the floor
  }
  std::uint64_t digits = 0;
  if (!nearly_exact_digits(std::fabs(value), decimal_exponent, digits,
                           decimal_exponent)) {
    digits = 0;
  }
  for (int attempt = 0; attempt < 3 && digits == 0; ++attempt) {
    const int decimals = kComputedDigits - 1 - decimal_exponent;
    if (decimals < 0 || decimals > kMostDecimals || shift < 1 ||
        shift > kMostShift) {
      return by_library(value, buffer);
    }
    bool too_small = false;
    digits = rounded_digits(mantissa, shift, decimals, too_small);
    if (digits == 0) {
      decimal_exponent += too_small ? -1 : 1;
    }
  }
  if (digits == kMostDigits) { // rounded up to the next power of ten
    digits = kLeastDigits;
    ++decimal_exponent;
  }
  if (digits == 0 || decimal_exponent < kLeastFixedExponent ||
      decimal_exponent >= kComputedDigits) {
    return by_library(value, buffer);
  }

  // The nine digits, then the point where the decimals begin, without
  // the zeros that end the decimals (and without the point when none is
  // left), as %g writes them.
  // Nine digits fit 32 bits, whose division is the cheaper.
  auto rest = static_cast<std::uint32_t>(digits);
  char nine[kComputedDigits];
  for (int at = kComputedDigits - 1; at > 0; at -= 2) {
    const auto pair = static_cast<std::size_t>(rest % kHundred) * 2;
    nine[at - 1] = kDigitPairs[pair];
    nine[at] = kDigitPairs[pair + 1];
    rest /= kHundred;
  }
  nine[0] = static_cast<char>('0' + rest);
  const int whole_digits = decimal_exponent + 1; // may be 0 or below
  int last = kComputedDigits;                    // digits shown
  while (last > std::max(whole_digits, 0) && nine[last - 1] == '0') {
    --last;
  }
  char *out = buffer.data();
  if (value < 0.0) {
    *out++ = '-';
  }
  if (whole_digits > 0) {
    for (int at = 0; at < whole_digits; ++at) {
      *out++ = nine[at];
    }
  } else {
    *out++ = '0';
  }
  if (last > std::max(whole_digits, 0)) {
    *out++ = '.';
    for (int zero = whole_digits; zero < 0; ++zero) {
      *out++ = '0';
    }
    for (int at = std::max(whole_digits, 0); at < last; ++at) {
      *out++ = nine[at];
    }
  }
  return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

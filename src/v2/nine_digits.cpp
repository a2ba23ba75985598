// "%.9g" by integer arithmetic on the exact binary value.
#include "nine_digits.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

constexpr int kDigits = 9;
// A significand of nine digits lies in [10^8, 10^9).
constexpr std::uint64_t kLeastSignificand = 100'000'000;
constexpr std::uint64_t kSignificandEnd = 1'000'000'000;
// Bits of a double's significand.
constexpr int kDoubleBits = 53;
// The largest power of ten a 64-bit integer holds, and the widest shift
// that leaves room in 128 bits for a digit shifted as far.
constexpr int kMostScale = 19;
constexpr int kWidestShift = 123;
// "%g" writes an exponent of at least two digits, and uses exponent form
// below 10^-4 and from 10^precision up.
constexpr int kLeastFixedExponent = -4;
constexpr int kTen = 10;
// The bias of a double's exponent field, and log10(2) as 78913 / 2^18,
// which gives floor(e × log10(2)) exactly for |e| up to 1650.
constexpr int kExponentBias = 1023;
constexpr int kLog10Of2Numerator = 78913;
constexpr int kLog10Of2Shift = 18;

__extension__ using Wide = unsigned __int128;

constexpr std::array<std::uint64_t, kMostScale + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kMostScale + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t &each : powers) {
    each = power;
    power *= kTen;
  }
  return powers;
}();

// |value| as nine decimal digits and the exponent of the first: |value| is
// about digits × 10^(exponent - 8).
struct Significand {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// The nine digits of `magnitude` (finite, above zero), rounded to nearest
// with ties to even; nothing where the exact product of its binary
// significand and the power of ten would not fit 128 bits.
std::optional<Significand> nine_significant(double magnitude) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const auto biased = static_cast<int>(bits >> (kDoubleBits - 1));
  if (biased == 0) {
    return std::nullopt; // subnormal: far below the range here
  }
  // magnitude = significand / 2^shift, exactly.
  const std::uint64_t significand =
      (bits & ((std::uint64_t{1} << (kDoubleBits - 1)) - 1)) |
      (std::uint64_t{1} << (kDoubleBits - 1));
  const int shift = kExponentBias + kDoubleBits - 1 - biased;
  if (shift <= 0 || shift > kWidestShift) {
    return std::nullopt;
  }
  // The decimal exponent of 2^binary: that of the value, or one below it
  // (the value is below 2^(binary + 1)), when the product has ten digits.
  const int binary = biased - kExponentBias;
  int exponent = (binary * kLog10Of2Numerator) >> kLog10Of2Shift;
  const int scale = kDigits - 1 - exponent;
  if (scale < 0 || scale > kMostScale) {
    return std::nullopt;
  }
  const Wide product =
      Wide{significand} * kPowersOfTen[static_cast<std::size_t>(scale)];
  auto digits = static_cast<std::uint64_t>(product >> shift);
  Wide rest = product - (Wide{digits} << shift);
  Wide half = Wide{1} << (shift - 1);
  if (digits >= kSignificandEnd) {
    // One digit too many: the last goes into what is rounded away.
    rest += Wide{digits % kTen} << shift;
    half = Wide{kTen / 2} << shift;
    digits /= kTen;
    ++exponent;
  }
  if (digits < kLeastSignificand || digits >= kSignificandEnd) {
    return std::nullopt; // never, by the choice of the exponent
  }
  if (rest > half || (rest == half && digits % 2 != 0)) {
    ++digits;
  }
  if (digits == kSignificandEnd) {
    digits = kLeastSignificand;
    ++exponent;
  }
  return Significand{digits, exponent};
}

} // namespace

char *write_nine_digits(double value, char *first) {
  std::optional<Significand> nine;
  if (std::isfinite(value) && value != 0.0) {
    nine = nine_significant(std::fabs(value));
  }
  if (!nine || nine->exponent >= kDigits) {
    return std::to_chars(first, first + kNineDigitsRoom, value,
                         std::chars_format::general, kDigits)
        .ptr;
  }
  char digits[kDigits];
  std::to_chars(std::begin(digits), std::end(digits), nine->digits);
  int kept = kDigits; // the digits up to the last that is not zero
  while (kept > 1 && digits[kept - 1] == '0') {
    --kept;
  }
  char *out = first;
  if (std::signbit(value)) {
    *out++ = '-';
  }
  const int exponent = nine->exponent;
  if (exponent < kLeastFixedExponent) {
    // d.dddddddde-XX
    *out++ = digits[0];
    if (kept > 1) {
      *out++ = '.';
      for (int i = 1; i < kept; ++i) {
        *out++ = digits[i];
      }
    }
    *out++ = 'e';
    *out++ = '-';
    const int magnitude = -exponent;
    if (magnitude >= kTen * kTen) {
      *out++ = static_cast<char>('0' + magnitude / (kTen * kTen));
    }
    *out++ = static_cast<char>('0' + magnitude / kTen % kTen);
    *out++ = static_cast<char>('0' + magnitude % kTen);
    return out;
  }
  if (exponent < 0) {
    // 0.000ddddddddd
    *out++ = '0';
    *out++ = '.';
    for (int i = exponent + 1; i < 0; ++i) {
      *out++ = '0';
    }
    for (int i = 0; i < kept; ++i) {
      *out++ = digits[i];
    }
    return out;
  }
  // The integer part, then the fraction without its trailing zeros.
  for (int i = 0; i <= exponent; ++i) {
    *out++ = digits[i];
  }
  if (kept > exponent + 1) {
    *out++ = '.';
    for (int i = exponent + 1; i < kept; ++i) {
      *out++ = digits[i];
    }
  }
  return out;
}

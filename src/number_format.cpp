// Renders the console real and the fixed-point fields of the table from the
// exact single-precision value.
#include "number_format.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

constexpr int kSignificantDigits = 9;
// Room for any float in fixed notation with the decimals a field may ask.
constexpr std::size_t kRenderBuffer = 128;

// Powers of ten up to 10^16, above any value the exact rendering scales.
constexpr std::size_t kPowers = 17;
constexpr std::array<std::uint64_t, kPowers> powers_of_ten() {
  std::array<std::uint64_t, kPowers> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t &p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}
constexpr std::array<std::uint64_t, kPowers> kPowersOfTen = powers_of_ten();
// The exact rendering handles 1 to 9 decimals, and floats up to this binary
// exponent: the significand times 10^decimals then has at most 54 bits.
constexpr int kMostExactDecimals = 9;
constexpr int kLargestExactExponent = 9;

// "00" to "99": the digits of the numbers below 100, two characters each.
constexpr std::size_t kPairs = 100;
constexpr std::size_t kPairCharacters = 2 * kPairs;
constexpr std::array<char, kPairCharacters> digit_pairs() {
  std::array<char, kPairCharacters> pairs{};
  for (std::size_t n = 0; n < kPairs; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}
constexpr std::array<char, kPairCharacters> kDigitPairs = digit_pairs();

// The fields of a single-precision float: a normal value is
// (2^23 + fraction) * 2^(exponent - 150), a subnormal fraction * 2^-149.
constexpr int kFractionBits = std::numeric_limits<float>::digits - 1;
constexpr std::uint32_t kFractionMask = (std::uint32_t{1} << kFractionBits) - 1;
constexpr std::uint32_t kHiddenBit = std::uint32_t{1} << kFractionBits;
constexpr std::uint32_t kExponentMask = 0xFF;
constexpr int kSignBit = 31;
constexpr int kExponentOffset =
    std::numeric_limits<float>::max_exponent - 1 + kFractionBits;

// A finite value rounded to a number of decimals: its magnitude times
// 10^decimals as an integer, and whether it is negative and not zero.
struct Scaled {
  std::uint64_t magnitude;
  bool negative;
};

// Rounds the finite `value` exactly to `decimals` decimals, ties to even, as
// printf's "%.*f" does. Integer arithmetic on the float's own fields: the
// significand times 10^decimals has at most 54 bits. Returns false for
// decimals or magnitudes it does not handle.
bool scale_exactly(float value, int decimals, Scaled &scaled) {
  if (decimals < 1 || decimals > kMostExactDecimals) {
    return false;
  }
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int>((bits >> kFractionBits) & kExponentMask);
  std::uint64_t significand = bits & kFractionMask;
  int exponent = 1 - kExponentOffset; // a subnormal value
  if (biased != 0) {
    significand |= kHiddenBit;
    exponent = biased - kExponentOffset;
  }
  if (exponent > kLargestExactExponent) {
    return false;
  }
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  std::uint64_t rounded = 0;
  if (exponent >= 0) {
    rounded = (significand * scale) << exponent;
  } else if (-exponent < std::numeric_limits<std::uint64_t>::digits - 1) {
    const std::uint64_t product = significand * scale;
    const int shift = -exponent;
    const std::uint64_t remainder = product & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    rounded = product >> shift;
    if (remainder > half || (remainder == half && (rounded & 1U) != 0)) {
      ++rounded;
    }
  } // else: below 2^-62 of a unit, the value rounds to zero
  scaled = {rounded, (bits >> kSignBit) != 0 && rounded != 0};
  return true;
}

// Writes the last two digits of `rest` so that they end just before `end`,
// and drops them from `rest`.
char *put_digit_pair(std::uint64_t &rest, char *end) {
  std::memcpy(end - 2, &kDigitPairs[2 * (rest % kPairs)], 2);
  rest /= kPairs;
  return end - 2;
}

// Writes `scaled` with `decimals` decimals right-aligned into
// field[0..width), blanks before it, straight into the field and two digits
// at a time. Returns false, writing nothing, when it does not fit.
bool put_scaled(Scaled scaled, int decimals, char *field, int width) {
  // The digits the field has room for beside the point and a sign; the
  // integer part takes one digit at least.
  const int room = width - 1 - (scaled.negative ? 1 : 0);
  if (room <= decimals ||
      (room < static_cast<int>(kPowersOfTen.size()) &&
       scaled.magnitude >= kPowersOfTen[static_cast<std::size_t>(room)])) {
    return false;
  }
  std::uint64_t rest = scaled.magnitude;
  char *p = field + width;
  int decimals_due = decimals;
  if (decimals_due % 2 != 0) {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
    --decimals_due;
  }
  for (; decimals_due > 0; decimals_due -= 2) {
    p = put_digit_pair(rest, p);
  }
  *--p = '.';
  while (rest >= kPairs) {
    p = put_digit_pair(rest, p);
  }
  if (rest >= 10) {
    p = put_digit_pair(rest, p);
  } else {
    *--p = static_cast<char>('0' + rest);
  }
  if (scaled.negative) {
    *--p = '-';
  }
  while (p != field) {
    *--p = ' ';
  }
  return true;
}

// Writes the field of a value the exact rendering does not handle: an
// infinite or not-a-number value, or one beyond its range. Kept out of line,
// so that the rendering of ordinary values needs no buffer.
[[gnu::noinline]] void put_other_field(float value, int width, int decimals,
                                       char *field) {
  const auto columns = static_cast<std::size_t>(width);
  std::array<char, kRenderBuffer> buffer; // written before it is read
  std::string_view text;
  if (std::isnan(value)) {
    text = "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f",
                                     decimals, static_cast<double>(value));
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
      std::memset(field, '*', columns);
      return;
    }
    text = std::string_view(buffer.data(), static_cast<std::size_t>(length));
    // A value that rounds to zero is written without a sign.
    if (text.front() == '-' &&
        text.find_first_not_of("-0.") == std::string_view::npos) {
      text.remove_prefix(1);
    }
  }
  if (text.size() > columns) {
    std::memset(field, '*', columns);
    return;
  }
  const std::size_t blanks = columns - text.size();
  std::memset(field, ' ', blanks);
  std::memcpy(field + blanks, text.data(), text.size());
}

} // namespace

std::string list_directed_real(float value) {
  std::string item = " ";
  item.push_back(value < 0 ? '-' : ' ');
  if (std::isnan(value)) {
    return item + "NAN";
  }
  if (std::isinf(value)) {
    return item + "INF";
  }
  std::array<char, kRenderBuffer> digits{};
  std::snprintf(digits.data(), digits.size(), "%.*G", kSignificantDigits,
                std::fabs(static_cast<double>(value)));
  std::string magnitude(digits.data());
  if (magnitude.find('.') == std::string::npos) {
    const std::size_t exponent = magnitude.find('E');
    magnitude.insert(
        exponent == std::string::npos ? magnitude.size() : exponent, 1, '.');
  }
  return item + magnitude;
}

void put_fixed_field(float value, int width, int decimals, char *field) {
  Scaled scaled{};
  if (!std::isfinite(value) || !scale_exactly(value, decimals, scaled)) {
    put_other_field(value, width, decimals, field);
  } else if (!put_scaled(scaled, decimals, field, width)) {
    std::memset(field, '*', static_cast<std::size_t>(width));
  }
}

std::string fixed_field(float value, int width, int decimals) {
  std::string field(static_cast<std::size_t>(width), ' ');
  put_fixed_field(value, width, decimals, field.data());
  return field;
}

float row_time(std::int32_t row, float dt) {
  // dt has 24 significant bits, so the product is exact in double precision
  // while row - 1 stays below 2^29, far above the rows a table can have. The
  // conversion to float is then the one rounding, to nearest with ties to
  // even.
  return static_cast<float>(static_cast<double>(row - 1) *
                            static_cast<double>(dt));
}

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

// Powers of ten for the decimals the exact rendering handles.
constexpr std::array<std::uint64_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
// Floats of a larger binary exponent take the general path.
constexpr int kLargestExactExponent = 9;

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
  if (decimals < 1 || decimals >= static_cast<int>(kPowersOfTen.size())) {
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

// Writes `scaled` with `decimals` decimals right-aligned into
// field[0..width), blanks before it, straight into the field. Returns false
// when it does not fit; the field then holds a part of it.
bool put_scaled(Scaled scaled, int decimals, char *field, int width) {
  char *const begin = field;
  char *p = field + width;
  std::uint64_t rest = scaled.magnitude;
  for (int d = 0; d < decimals; ++d) {
    if (p == begin) {
      return false;
    }
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  if (p == begin) {
    return false;
  }
  *--p = '.';
  do {
    if (p == begin) {
      return false;
    }
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (scaled.negative) {
    if (p == begin) {
      return false;
    }
    *--p = '-';
  }
  while (p != begin) {
    *--p = ' ';
  }
  return true;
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
  const auto columns = static_cast<std::size_t>(width);
  Scaled scaled{};
  if (std::isfinite(value) && scale_exactly(value, decimals, scaled)) {
    if (!put_scaled(scaled, decimals, field, width)) {
      std::memset(field, '*', columns);
    }
    return;
  }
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

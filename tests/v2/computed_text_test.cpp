// The text of a computed value is printf's "%.9g", byte for byte: on
// products of values in g with standard gravity, on exact ties, at the
// powers of ten where the form changes and the digits carry, on dyadic
// fractions, and on doubles of every size.
#include "computed_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string printf_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string computed(double value) {
  ComputedBuffer buffer;
  return std::string(computed_text(value, buffer));
}

TEST(ComputedText, AsPrintfWritesIt) {
  const double cases[] = {
      0.0, -0.0, 1.0, -1.0, 98.0665, 0.1 * 980.665, -0.012345 * 980.665,
      // Ties, exact in binary, rounded to even: 122070312|5 and
      // 123456788|5 down, 123456789|5 up.
      std::ldexp(1.0, -13), 123456788.5, 123456789.5, -0.0001220703125,
      // Where the form changes: 0.0001, 10^9 and the numbers rounding to
      // them.
      0.0001, 0.00009999999999, 0.000099999999949, 999999999.0, 999999999.5,
      999999999.4, 1e9, 99999999.95, 9.9999999995, 0.5,
      // Far outside, in the exponent form.
      1e-300, 5e-324, -1.7976931348623157e308, 1e20, 123456789012.0, 0.5,
      1.0 / 3.0, 2.0 / 3.0, 100.0, 1000000.0, 0.001, 0.01, std::nan(""),
      INFINITY, -INFINITY};
  for (const double value : cases) {
    EXPECT_EQ(computed(value), printf_text(value)) << printf_text(value);
  }
}

TEST(ComputedText, AsPrintfWritesManyValues) {
  std::mt19937_64 random(20261213);
  int differ = 0;
  for (int each = 0; each < 300000 && differ < 10; ++each) {
    double value = 0.0;
    switch (each % 5) {
    case 0: { // a value in g written with six decimals, times gravity
      const auto micro =
          static_cast<std::int64_t>(random() % 4000001) - 2000000;
      value = (static_cast<double>(micro) / 1e6) * 980.665;
      break;
    }
    case 1: { // any size from 10^-6 to 10^11
      const double exponent =
          -6.0 + 17.0 * std::ldexp(static_cast<double>(random() >> 11), -53);
      value = std::pow(10.0, exponent) * ((random() & 1U) != 0 ? 1 : -1);
      break;
    }
    case 2: // next to a power of ten, where the digits carry
      value = std::nextafter(
          std::pow(10.0, static_cast<double>(random() % 27) - 14.0),
          (random() & 1U) != 0 ? 0.0 : 1e300);
      break;
    case 3: // a dyadic fraction: many exact ties
      value = static_cast<double>(random() >> (random() % 64)) /
              std::ldexp(1.0, static_cast<int>(random() % 70));
      break;
    default: { // any finite double
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) {
        continue;
      }
    }
    }
    const std::string expected = printf_text(value);
    if (computed(value) != expected) {
      ADD_FAILURE() << expected << " written " << computed(value);
      ++differ;
    }
  }
}

} // namespace

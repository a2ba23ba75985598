// write_nine_digits writes what printf's "%.9g" writes, byte for byte: the
// values a change of units makes, the edges of its integer arithmetic
// (powers of ten, ties, the carry to ten digits, the switch to exponent
// form) and the values it leaves to std::to_chars.
#include "nine_digits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string written(double value) {
  char text[kNineDigitsRoom];
  return std::string(text, write_nine_digits(value, text));
}

std::string printf_g9(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

TEST(NineDigits, AsPrintfWritesThem) {
  const double cases[] = {
      0.0, -0.0, 98.0665, -24.516625, 0.00980664902, 490.3325,
      // ties at the tenth digit, to even
      123456789.5, 123456788.5, 12345678.25, 12345678.75, 0.5, 2.5,
      // the carry to ten digits, and around the switch of form
      999999999.5, 999999999.4, 9.999999995, 0.0001, 0.0000999999999,
      0.00009999999995, 1e-5, 1e9, 1e9 - 0.5, 999999999.0, 1e-11, 1e-12, 1e15,
      1.0, 10.0, 100.0, 1e300, 5e-324, std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases) {
    EXPECT_EQ(written(value), printf_g9(value)) << value;
    EXPECT_EQ(written(-value), printf_g9(-value)) << -value;
  }
}

TEST(NineDigits, AsPrintfOnValuesOfEveryKind) {
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  std::uniform_int_distribution<int> decade(-14, 12);
  constexpr int kValues = 200000;
  int differ = 0;
  for (int i = 0; i < kValues && differ < 5; ++i) {
    double value = 0.0;
    switch (i % 4) {
    case 0: { // any bits at all
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      break;
    }
    case 1: // a value of 7 digits in g, made cm/s²
      value = std::round(unit(random) * 1e6) / 1e7 *
              std::pow(10.0, decade(random) / 3) * 980.665;
      break;
    case 2: // next to a power of ten
      value = std::nextafter(std::pow(10.0, decade(random)),
                             random() % 2 == 0 ? 0.0 : 1e300);
      break;
    default: // a dyadic fraction: many exact ties
      value = static_cast<double>(random() >> (random() % 64)) /
              std::ldexp(1.0, static_cast<int>(random() % 70));
      break;
    }
    if (written(value) != printf_g9(value)) {
      ADD_FAILURE() << std::hexfloat << value << ": " << written(value)
                    << ", printf " << printf_g9(value);
      ++differ;
    }
  }
}

} // namespace

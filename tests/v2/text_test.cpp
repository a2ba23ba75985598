// text::decimal reads a word as strtod does, byte for byte the same double:
// the values of data blocks (fixed and exponent forms, in g and in cm/s²),
// the edges of its quick path (2^53, powers of ten beyond 10^22, many
// digits) and words that are no number at all.
#include "text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// What strtod makes of the whole word, the rule `decimal` must keep.
std::optional<double> by_strtod(const std::string &word) {
  return text::real(word);
}

bool same(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) {
    return !a && !b;
  }
  return std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

TEST(TextDecimal, ReadsAsStrtod) {
  const char *const words[] = {
      "0.0", "-0.0", "+5", "5.", ".5", "-.020", "0.012345", "-0.0123456",
      "1.234567E-01", "-1.2345670e+02", "0.1234567E+00", "12345678901234567",
      "9007199254740993", "9007199254740993.0", "0.9007199254740993",
      "123456789012345678901234567890", "1e22", "1e23", "1.5e-22", "1.5e-23",
      "4.9e-324", "1e400", "1e-400", "0e999999", "1.5E", "1.5E+", "1.5D-3",
      "1.5-3", "1+5", ".", "-", "", "+", "--1", "1.2.3", " 1.0", "inf", "nan",
      "0x1p3", "-980.665", "00000000000000000000001.5", "1.000000000000000000001"};
  for (const char *word : words) {
    EXPECT_TRUE(same(text::decimal(word), by_strtod(word))) << word;
  }
}

TEST(TextDecimal, ReadsValuesOfEveryKindAsStrtod) {
  std::mt19937_64 random(20261213);
  char word[64];
  int differ = 0;
  for (int each = 0; each < 200000 && differ < 5; ++each) {
    const auto digits = static_cast<std::int64_t>(random() % 100000000) -
                        50000000;
    switch (each % 3) {
    case 0: // a fixed field: (8f9.6), (8f10.5)
      std::snprintf(word, sizeof word, "%.*f", static_cast<int>(random() % 8),
                    static_cast<double>(digits) / 1e6);
      break;
    case 1: // an exponent field: E15.7, 1E15.6
      std::snprintf(word, sizeof word, "%.*E", static_cast<int>(random() % 9),
                    static_cast<double>(digits) *
                        std::pow(10.0, static_cast<double>(random() % 40) - 25));
      break;
    default: { // any double as %.17g writes it
      double value = 0.0;
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      std::snprintf(word, sizeof word, "%.17g", value);
    }
    }
    if (!same(text::decimal(word), by_strtod(word))) {
      ADD_FAILURE() << word;
      ++differ;
    }
  }
}

} // namespace

// Small text helpers shared by the format readers and the reports.
#include "text.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace text {
namespace {

// std::tolower takes an unsigned char value or EOF; the cast keeps bytes above 127 from reaching
// it as negative numbers.
char lower_char(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only space and tab count as blank; a carriage return or line feed does not.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// Splits on line feeds, keeping each line's start and the start of the next: "ab\r\ncd" gives
// ("ab", 0, 4) and ("cd", 4, 6). A trailing line feed adds no empty record, and empty input gives
// none.
std::vector<Record> records(std::string_view bytes) {
  std::vector<Record> result;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t feed = bytes.find('\n', begin);
    const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed;
    const std::size_t next = feed == std::string_view::npos ? end : feed + 1;
    std::size_t text_end = end;
    // A carriage return is dropped only before a line feed, so an unterminated last line keeps its
    // own.
    if (feed != std::string_view::npos && text_end > begin &&
        bytes[text_end - 1] == '\r') {
      --text_end;
    }
    result.push_back(
        Record{bytes.substr(begin, text_end - begin), begin, next});
    begin = next;
  }
  return result;
}

// The first line holding more than spaces and tabs, with a carriage return before its line feed
// dropped but otherwise untrimmed; an empty view when every line is blank.
std::string_view first_nonblank_record(std::string_view bytes) {
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t feed = bytes.find('\n', begin);
    std::string_view record = bytes.substr(
        begin, feed == std::string_view::npos ? feed : feed - begin);
    if (feed != std::string_view::npos && !record.empty() &&
        record.back() == '\r') {
      record.remove_suffix(1);
    }
    if (!trim(record).empty()) {
      return record;
    }
    if (feed == std::string_view::npos) {
      break;
    }
    begin = feed + 1;
  }
  return {};
}

std::size_t find_nocase(std::string_view haystack, std::string_view needle,
                        std::size_t from) {
  // An empty needle is found at `from` itself when that is within the haystack; a `from` past the
  // end gives npos.
  if (needle.size() > haystack.size()) {
    return std::string_view::npos;
  }
  for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
    if (equals_nocase(haystack.substr(at, needle.size()), needle)) {
      return at;
    }
  }
  return std::string_view::npos;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         equals_nocase(text.substr(0, prefix.size()), prefix);
}

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_char(a[i]) != lower_char(b[i])) {
      return false;
    }
  }
  return true;
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char &c : result) {
    c = lower_char(c);
  }
  return result;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view first_word(std::string_view text) {
  text = trim(text);
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end]) && text[end] != ',') {
    ++end;
  }
  return text.substr(0, end);
}

// A sign alone, an empty word or any non-digit after the sign gives nothing; "-007" gives -7. The
// copy gives strtoll the terminating null a string_view lacks, and errno is cleared first since
// strtoll only sets it on overflow.
std::optional<std::int64_t> integer(std::string_view word) {
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
    ++at;
  }
  if (at == word.size()) {
    return std::nullopt;
  }
  for (std::size_t i = at; i < word.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(word[i])) == 0) {
      return std::nullopt;
    }
  }
  const std::string digits(word);
  errno = 0;
  char *end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  if (errno == ERANGE) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

std::optional<double> real(std::string_view word) {
  if (word.empty()) {
    return std::nullopt;
  }
  // Only digits, signs, a point and exponent letters: strtod would also
  // take "inf", "nan" and hexadecimal numbers.
  bool digit = false;
  for (const char c : word) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  if (!digit) {
    return std::nullopt;
  }
  const std::string number(word);
  char *end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  // The whole word must be consumed and finite: "1e" stops strtod after "1", and "1e999" overflows
  // to infinity, so both give nothing.
  if (end != number.c_str() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Parses the common short forms by hand and leaves every other word to real: "12.50" takes digits
// 1250, count 4, exponent -2, and gives 1250 / 100 = 12.5. Both operands are exact doubles, so the
// single division or multiplication rounds once, to the nearest double.
std::optional<double> decimal(std::string_view word) {
  // Up to 15 digits make an integer below 10^15 < 2^53, which a double
  // holds exactly; so is every power of ten up to 10^22.
  constexpr int kMostExactDigits = 15;
  constexpr int kLargestExactPower = 22;
  constexpr int kLargestExponent = 1000;
  static constexpr double kPowersOfTen[kLargestExactPower + 1] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char *c = word.data();
  const char *const end = c + word.size();
  bool negative = false;
  if (c != end && (*c == '+' || *c == '-')) {
    negative = *c == '-';
    ++c;
  }
  std::uint64_t digits = 0;
  const auto take_digits = [&] {
    const char *const first = c;
    for (; c != end && static_cast<unsigned>(*c - '0') <= 9; ++c) {
      digits = digits * 10 + static_cast<unsigned>(*c - '0');
    }
    return static_cast<int>(c - first);
  };
  int count = take_digits(); // digits taken
  int exponent = 0;          // of ten, on `digits`
  if (c != end && *c == '.') {
    ++c;
    const int decimals = take_digits();
    count += decimals;
    exponent = -decimals;
  }
  // Leading zeros count toward the 15 digits; past that, `digits` may have wrapped, but the result
  // then comes from real instead.
  bool exact = count > 0 && count <= kMostExactDigits;
  if (c != end && (*c == 'e' || *c == 'E')) {
    ++c;
    bool negative_exponent = false;
    if (c != end && (*c == '+' || *c == '-')) {
      negative_exponent = *c == '-';
      ++c;
    }
    int written = 0;
    const char *const first = c;
    // Stopping once the exponent passes 1000 keeps `written` from overflowing; the digits left
    // over make c != end, or written > 1000 clears `exact`, so real decides.
    for (; c != end && *c >= '0' && *c <= '9' && written <= kLargestExponent;
         ++c) {
      written = written * 10 + (*c - '0');
    }
    exact = exact && c != first && written <= kLargestExponent;
    exponent += negative_exponent ? -written : written;
  }
  // A bare sign or point, trailing text, an exponent letter without digits, or a power of ten
  // beyond 10^22 each fall back to real.
  if (!exact || c != end || exponent < -kLargestExactPower ||
      exponent > kLargestExactPower) {
    return real(word);
  }
  const auto whole = static_cast<double>(digits);
  const double magnitude =
      exponent >= 0 ? whole * kPowersOfTen[exponent]
                    : whole / kPowersOfTen[-exponent];
  return negative ? -magnitude : magnitude;
}

// Rounds as printf's %f does: fixed(0.12345, 3) gives "0.123".
std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

} // namespace text

// The byte-level rewrites of a component's working copy: CR-LF line ends,
// touching values, how far the sample reads reach, and the interval words.
#include "text_filters.hpp"

#include "record_layout.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kPoint = '.';
constexpr char kPlus = '+';
constexpr char kMinus = '-';

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == kPlus || c == kMinus; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit_or_point(char c) { return is_digit(c) || c == kPoint; }

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The position of the first `c` in text[from..], or text.size().
std::size_t find_byte(std::string_view text, std::size_t from, char c) {
  const void *found = std::memchr(text.data() + from, c, text.size() - from);
  return found == nullptr ? text.size()
                          : static_cast<std::size_t>(
                                static_cast<const char *>(found) - text.data());
}

// What a byte is to ReadReach. Separators come last.
enum CharClass : std::uint8_t {
  kDigitChar,
  kPointChar,
  kSignChar,
  kOtherChar,
  kSeparatorChar, // a blank or a comma
  kLineEndChar,
};
constexpr int kTokenClasses = kSeparatorChar;
constexpr std::size_t kByteValues = 256;

constexpr std::array<CharClass, kByteValues> char_classes() {
  std::array<CharClass, kByteValues> classes{};
  for (auto &c : classes) {
    c = kOtherChar;
  }
  for (char c = '0'; c <= '9'; ++c) {
    classes[static_cast<unsigned char>(c)] = kDigitChar;
  }
  classes[static_cast<unsigned char>(kPoint)] = kPointChar;
  classes[static_cast<unsigned char>(kPlus)] = kSignChar;
  classes[static_cast<unsigned char>(kMinus)] = kSignChar;
  classes[static_cast<unsigned char>(' ')] = kSeparatorChar;
  classes[static_cast<unsigned char>(',')] = kSeparatorChar;
  classes[static_cast<unsigned char>(kLineFeed)] = kLineEndChar;
  return classes;
}
constexpr std::array<CharClass, kByteValues> kCharClasses = char_classes();

// Where the token under way stands: whether it is, so far, a plain decimal.
enum Token : std::uint8_t {
  kNoToken,
  kSignOnly,  // "+" or "-"
  kDigits,    // digits after an optional sign: a value
  kPointOnly, // a point after an optional sign, no digit yet
  kDecimal,   // digits and one point: a value
  kNotPlain,  // anything else
};
constexpr int kTokenStates = kNotPlain + 1;

// The next state of a token, by state and the class of the next byte.
constexpr std::uint8_t kNextToken[kTokenStates][kTokenClasses] = {
    //  digit     point      sign       other
    {kDigits, kPointOnly, kSignOnly, kNotPlain},  // kNoToken
    {kDigits, kPointOnly, kNotPlain, kNotPlain},  // kSignOnly
    {kDigits, kDecimal, kNotPlain, kNotPlain},    // kDigits
    {kDecimal, kNotPlain, kNotPlain, kNotPlain},  // kPointOnly
    {kDecimal, kNotPlain, kNotPlain, kNotPlain},  // kDecimal
    {kNotPlain, kNotPlain, kNotPlain, kNotPlain}, // kNotPlain
};
// The values a token gives, counted when it ends.
constexpr std::uint8_t kTokenValues[kTokenStates] = {0, 0, 1, 0, 1, 0};

} // namespace

char *LineEndFilter::filter(std::string_view piece, char *out) {
  if (piece.empty()) {
    return out;
  }
  if (pending_carriage_return_ && piece.front() != kLineFeed) {
    *out++ = kCarriageReturn;
  }
  pending_carriage_return_ = false;
  std::size_t at = 0;
  for (;;) {
    const std::size_t carriage_return = find_byte(piece, at, kCarriageReturn);
    std::memcpy(out, piece.data() + at, carriage_return - at);
    out += carriage_return - at;
    if (carriage_return == piece.size()) {
      return out;
    }
    at = carriage_return + 1;
    if (at == piece.size()) {
      pending_carriage_return_ = true; // the next piece decides
      return out;
    }
    if (piece[at] != kLineFeed) {
      *out++ = kCarriageReturn;
    }
  }
}

char *LineEndFilter::finish(char *out) {
  if (pending_carriage_return_) {
    *out++ = kCarriageReturn;
    pending_carriage_return_ = false;
  }
  return out;
}

void LineEndFilter::filter(std::string_view piece, std::string &out) {
  const std::size_t start = out.size();
  out.resize(start + piece.size() + 1);
  out.resize(
      static_cast<std::size_t>(filter(piece, out.data() + start) - out.data()));
}

void LineEndFilter::finish(std::string &out) {
  char held[1];
  out.append(held, static_cast<std::size_t>(finish(held) - held));
}

void TouchingValueFilter::filter(std::string_view piece, std::string &out) {
  std::size_t at = 0; // the next byte to look at
  while (at < piece.size() && held_ != Held::kNothing) {
    take(piece[at++], out);
  }
  std::size_t run = at; // the first byte not yet passed on
  std::size_t minus = find_byte(piece, at, kMinus);
  std::size_t plus = find_byte(piece, at, kPlus);
  for (;;) {
    if (minus < at) {
      minus = find_byte(piece, at, kMinus);
    }
    if (plus < at) {
      plus = find_byte(piece, at, kPlus);
    }
    const std::size_t sign = std::min(minus, plus);
    if (sign == piece.size()) {
      break;
    }
    // Only a sign right after a digit or point can start a touching value;
    // any other sign is an ordinary byte of the run.
    const bool after_digit_or_point =
        sign > run ? is_digit_or_point(piece[sign - 1]) : after_digit_or_point_;
    at = sign + 1;
    if (!after_digit_or_point) {
      continue;
    }
    out.append(piece.data() + run, sign - run);
    after_digit_or_point_ = true;
    at = sign;
    do {
      take(piece[at++], out);
    } while (at < piece.size() && held_ != Held::kNothing);
    run = at;
  }
  if (run < piece.size()) {
    out.append(piece.data() + run, piece.size() - run);
    after_digit_or_point_ = is_digit_or_point(piece.back());
  }
}

void TouchingValueFilter::finish(std::string &out) {
  release(false, out);
}

void TouchingValueFilter::release(bool starts_value, std::string &out) {
  if (held_ == Held::kNothing) {
    return;
  }
  if (starts_value) {
    out.push_back(' ');
  }
  out += held_text_;
  after_digit_or_point_ = is_digit(held_text_.back()) ||
                          held_text_.back() == kPoint;
  held_text_.clear();
  held_ = Held::kNothing;
}

void TouchingValueFilter::take(char c, std::string &out) {
  switch (held_) {
  case Held::kNothing:
    break;
  case Held::kSign:
    if (is_digit(c)) {
      held_ = Held::kSignDigits;
      held_text_.push_back(c);
      return;
    }
    if (c == kPoint) {
      held_ = Held::kSignPoint;
      held_text_.push_back(c);
      return;
    }
    release(false, out);
    break;
  case Held::kSignDigits:
    if (is_digit(c)) {
      held_text_.push_back(c);
      return;
    }
    release(c == kPoint, out);
    break;
  case Held::kSignPoint:
    release(is_digit(c), out);
    break;
  }
  // Nothing is held now: `c` is an ordinary character, or a sign that may
  // start a touching value of its own.
  if (is_sign(c) && after_digit_or_point_) {
    held_ = Held::kSign;
    held_text_.push_back(c);
    return;
  }
  out.push_back(c);
  after_digit_or_point_ = is_digit(c) || c == kPoint;
}

ReadReach::ReadReach(std::int64_t values, std::int32_t per_read)
    : values_left_(std::max<std::int64_t>(values, 0)), per_read_(per_read),
      needed_(std::min<std::int64_t>(per_read, values_left_)) {}

bool ReadReach::end_record() {
  if (in_record_ >= needed_) {
    // The read under way ends here; the next one starts on the next record.
    values_left_ -= std::min<std::int64_t>(per_read_, values_left_);
    needed_ = std::min<std::int64_t>(per_read_, values_left_);
  } else {
    needed_ -= in_record_;
  }
  in_record_ = 0;
  return ended();
}

std::size_t ReadReach::take(std::string_view text) {
  if (ended()) {
    return 0;
  }
  // The state stays in locals while the bytes go by, so that it is not
  // stored back for every byte.
  std::uint8_t token = token_;
  std::int64_t in_record = in_record_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const CharClass c = kCharClasses[static_cast<unsigned char>(text[i])];
    if (c < kSeparatorChar) {
      token = kNextToken[token][c];
      continue;
    }
    in_record += kTokenValues[token];
    token = kNoToken;
    if (c == kLineEndChar) {
      in_record_ = in_record;
      in_record = 0;
      if (end_record()) {
        token_ = token;
        return i + 1;
      }
    }
    // Blanks come in runs, between the fields of a record.
    while (i + 1 < text.size() && text[i + 1] == ' ') {
      ++i;
    }
  }
  token_ = token;
  in_record_ = in_record;
  return text.size();
}

HeaderReach::HeaderReach(std::int32_t before, std::int32_t reads,
                         std::int32_t after)
    : before_(std::max(before, 0)), values_(reads, 1),
      after_(std::max(after, 0)) {}

std::size_t HeaderReach::take_records(std::string_view text,
                                      std::int32_t &left) {
  std::size_t at = 0;
  while (left > 0) {
    const std::size_t line_end = find_byte(text, at, kLineFeed);
    if (line_end == text.size()) {
      return text.size();
    }
    at = line_end + 1;
    --left;
  }
  return at;
}

std::size_t HeaderReach::take(std::string_view text) {
  std::size_t at = take_records(text, before_);
  if (before_ > 0) {
    return at;
  }
  if (!values_.ended()) {
    at += values_.take(text.substr(at));
    if (!values_.ended()) {
      return at;
    }
  }
  return at + take_records(text.substr(at), after_);
}

std::size_t interval_words_end(std::string_view record) {
  const std::string_view words = layout::kIntervalWords;
  std::size_t start = 0;
  while (start < record.size() && is_blank(record[start])) {
    ++start;
  }
  if (record.size() - start < words.size()) {
    return 0;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (lower(record[start + i]) != lower(words[i])) {
      return 0;
    }
  }
  return start + words.size();
}

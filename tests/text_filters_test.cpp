// The byte-level filters, on texts cut into pieces at every place that
// matters, against the byte-by-byte rule.
#include "text_filters.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The pieces go to the filter one after another; expected is the whole output they must give.
struct FilterCase {
  const char *name;
  std::vector<std::string> pieces;
  std::string expected;

  // Test names show the case's name, not its bytes.
  friend void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }
};

// The text `Filter` makes of `pieces`, given one after another.
template <typename Filter>
std::string filtered(const std::vector<std::string> &pieces) {
  // Each piece is filtered on its own, appending to out; finish then gives out whatever the filter
  // still held after the last piece, such as a trailing carriage return or sign.
  Filter filter;
  std::string out;
  for (const std::string &piece : pieces) {
    filter.filter(piece, out);
  }
  filter.finish(out);
  return out;
}

class LineEndFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(LineEndFilterTest, DropsOnlyTheCarriageReturnOfALineEnd) {
  EXPECT_EQ(filtered<LineEndFilter>(GetParam().pieces), GetParam().expected);
}

// A carriage return goes only when a line feed follows it, even one in a later piece or after an
// empty piece; in "a\r\r\n" only the second one goes, and one last in the text stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineEndFilterTest,
    testing::Values(
        FilterCase{"crlf_records", {"a\r\nb\r\n"}, "a\nb\n"},
        FilterCase{"lone_carriage_return_stays", {"a\rb\n"}, "a\rb\n"},
        FilterCase{"carriage_return_run", {"a\r\r\n"}, "a\r\n"},
        FilterCase{"line_end_cut_between_pieces", {"a\r", "\nb"}, "a\nb"},
        FilterCase{"carriage_return_at_piece_end_stays", {"a\r", "b"}, "a\rb"},
        FilterCase{"carriage_return_at_text_end_stays", {"a\r"}, "a\r"},
        FilterCase{"empty_record", {"\r\n\r\n"}, "\n\n"},
        FilterCase{"run_ends_at_piece_end", {"ab\r\ncd", "ef\r\n"},
                   "ab\ncdef\n"},
        FilterCase{"carriage_return_last_then_carriage_return_first",
                   {"a\r", "\r\nb"}, "a\r\nb"},
        FilterCase{"held_carriage_return_past_an_empty_piece",
                   {"a\r", "", "\nb"}, "a\nb"},
        FilterCase{"piece_of_one_carriage_return", {"a", "\r", "\n"}, "a\n"}),
    [](const testing::TestParamInfo<FilterCase> &test) {
      return test.param.name;
    });

class TouchingValueFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(TouchingValueFilterTest, PartsValuesThatTouch) {
  EXPECT_EQ(filtered<TouchingValueFilter>(GetParam().pieces),
            GetParam().expected);
}

// A blank comes before a sign that follows a digit or point and starts a number with a point: in
// "1.5-3-2.5" the "-3" has no point and stays joined, while "-2.5" is parted.
INSTANTIATE_TEST_SUITE_P(
    Texts, TouchingValueFilterTest,
    testing::Values(
        FilterCase{"sign_digits_point", {"-55.60712-177.19197"},
                   "-55.60712 -177.19197"},
        FilterCase{"sign_point_digit", {"1.5-.3"}, "1.5 -.3"},
        FilterCase{"after_a_point", {"5.+2.5"}, "5. +2.5"},
        FilterCase{"exponent_without_point_stays", {"1.5-3 2.5+2"},
                   "1.5-3 2.5+2"},
        FilterCase{"exponent_then_touching_value", {"1.5-3-2.5"},
                   "1.5-3 -2.5"},
        FilterCase{"lettered_exponent_stays", {"1.5E-3.0 2e+1"},
                   "1.5E-3.0 2e+1"},
        FilterCase{"sign_and_point_without_digit_stays", {"1.5-.x"},
                   "1.5-.x"},
        FilterCase{"sign_at_record_start_stays", {"1.0\n-2.0"}, "1.0\n-2.0"},
        FilterCase{"sign_after_blank_or_comma_stays", {"1.0 -2.0,-3.0"},
                   "1.0 -2.0,-3.0"},
        FilterCase{"several_in_a_row", {"-0.0147353-0.0147984-0.0148555"},
                   "-0.0147353 -0.0147984 -0.0148555"},
        FilterCase{"cut_between_pieces", {"1.5", "-", "17", ".2-", ".5"},
                   "1.5 -17.2 -.5"},
        FilterCase{"held_sign_at_the_end", {"1.5-"}, "1.5-"},
        FilterCase{"held_digits_at_the_end", {"1.5-12"}, "1.5-12"},
        FilterCase{"sign_last_in_a_piece", {"  12.5-", "3.5  1.0"},
                   "  12.5 -3.5  1.0"},
        FilterCase{"sign_first_in_a_piece", {"  12.5", "-3.5"},
                   "  12.5 -3.5"},
        FilterCase{"run_ends_at_piece_end", {"  1.5  -2.5", "  3.5-4.5"},
                   "  1.5  -2.5  3.5 -4.5"},
        FilterCase{"ordinary_sign_first_in_a_piece", {"1.5 ", "-2.5"},
                   "1.5 -2.5"},
        FilterCase{"held_digits_cut_then_exponent", {"1.5-1", "2 3"},
                   "1.5-12 3"},
        FilterCase{"touching_again_after_held_text", {"1.5-3", "-2.5-.5"},
                   "1.5-3 -2.5 -.5"}),
    [](const testing::TestParamInfo<FilterCase> &test) {
      return test.param.name;
    });

// The rules byte by byte on a whole text, as the filters state them: the
// reference the filters, fed any pieces, must agree with.
std::string line_ends_by_rule(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A carriage return is kept unless the very next byte is a line feed, so one last in the text
    // stays.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Looks ahead from a sign that follows a digit or point: digits then a point, or a point then a
// digit, earn a blank. "1.5-.3" gets one; "1.5-3 " and "1.5-.x" do not. The answer needs bytes
// after the sign, so a filter fed pieces must hold the sign back until they come.
std::string touching_values_by_rule(const std::string &text) {
  const auto digit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  const auto point = [&](std::size_t i) {
    return i < text.size() && text[i] == '.';
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((text[i] == '+' || text[i] == '-') && i > 0 &&
        (digit(i - 1) || point(i - 1))) {
      std::size_t next = i + 1;
      while (digit(next)) {
        ++next;
      }
      if ((next > i + 1 && point(next)) ||
          (next == i + 1 && point(next) && digit(next + 1))) {
        out.push_back(' ');
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Random texts of the bytes the rules look at, cut into random pieces.
TEST(TextFilterEquivalenceTest, PiecesGiveWhatTheRuleGivesTheWholeText) {
  constexpr int kTexts = 2000;
  constexpr std::size_t kLongest = 60;
  // The bytes the rules look at, with 'E' for lettered exponents and blanks and line ends around
  // values.
  const std::string alphabet = "0123456789.-+ \r\nE";
  std::mt19937 random(16); // fixed, so that a failure repeats
  for (int t = 0; t < kTexts; ++t) {
    // Texts of 0 to 59 bytes.
    std::string text(random() % kLongest, ' ');
    for (char &c : text) {
      c = alphabet[random() % alphabet.size()];
    }
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
      // Pieces of 0 to 7 bytes, so empty pieces occur; substr shortens the last one to what is
      // left.
      const std::size_t length = random() % 8;
      pieces.push_back(text.substr(at, length));
      at += length;
    }
    // ASSERT stops at the first text that differs and shows it with its bytes escaped.
    ASSERT_EQ(filtered<LineEndFilter>(pieces), line_ends_by_rule(text))
        << testing::PrintToString(text);
    ASSERT_EQ(filtered<TouchingValueFilter>(pieces),
              touching_values_by_rule(text))
        << testing::PrintToString(text);
  }
}

// values is the count all reads take together, per_read the count each read takes before it passes
// over the rest of its record, and ended whether the text held every value.
struct ReachCase {
  const char *name;
  std::vector<std::string> pieces;
  std::int64_t values;
  std::int32_t per_read;
  std::size_t reached; // bytes of all the pieces together
  bool ended;

  // Test names show the case's name, not its bytes.
  friend void PrintTo(const ReachCase &c, std::ostream *os) { *os << c.name; }
};

class ReadReachTest : public testing::TestWithParam<ReachCase> {};

TEST_P(ReadReachTest, EndsWithTheRecordOfTheLastRead) {
  const ReachCase &c = GetParam();
  ReadReach reach(c.values, c.per_read);
  std::size_t reached = 0;
  for (const std::string &piece : c.pieces) {
    // Only the sum of what take returns is checked, so a case may cut its text anywhere.
    reached += reach.take(piece);
  }
  EXPECT_EQ(reached, c.reached);
  // ended is false when the text stops before the last read is done, as in
  // "text_ends_before_the_values", whose 6 bytes still count.
  EXPECT_EQ(reach.ended(), c.ended);
}

// Each read starts on a new record: with 4 values at 3 per read, "1 2 3\n" serves the first read
// and "4 5 6\n" the second, which passes over 5 and 6, so the reach is 12 bytes and "7\n" is left.
// Tokens that are not plain decimals, such as "3*1.5", "1.5-3" or "1\t2", count for nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadReachTest,
    testing::Values(
        ReachCase{"one_read_one_record", {"1 2 3\n4 5 6\n"}, 3, 3, 6, true},
        ReachCase{"each_read_on_its_own_record",
                  {"1 2 3\n4 5 6\n7\n"}, 4, 3, 12, true},
        ReachCase{"short_records_continue",
                  {"1 2\n\n3\nrest\n"}, 3, 3, 7, true},
        ReachCase{"values_past_a_read_are_passed_over",
                  {"1 2 3 4\n5\n6\n"}, 5, 3, 12, true},
        ReachCase{"plain_decimals", {"-1.5,+2.,.5 7\nrest\n"}, 4, 8, 14, true},
        ReachCase{"other_tokens_give_none",
                  {"3*1.5 2* , 1.5-3 1.5E2 - . x 1..2 / 1\n2\nrest\n"}, 2, 8,
                  40, true},
        ReachCase{"tab_and_carriage_return_are_not_separators",
                  {"1\t2 3\r\n4\n5\n"}, 2, 8, 11, true},
        ReachCase{"record_cut_between_pieces",
                  {"1 2", "2 3", "\nrest\n"}, 3, 8, 7, true},
        ReachCase{"blanks_cut_between_pieces",
                  {"1   ", "  2 ", " 3\n", "4\n"}, 3, 8, 11, true},
        ReachCase{"ended_reads_take_nothing_more",
                  {"1\n", "2\n"}, 1, 8, 2, true},
        ReachCase{"no_values_reach_nothing", {"1 2\n"}, 0, 8, 0, true},
        ReachCase{"last_record_without_line_end", {"1 2 3"}, 3, 8, 5, false},
        ReachCase{"text_ends_before_the_values", {"1 2\n3\n"}, 4, 8, 6,
                  false}),
    [](const testing::TestParamInfo<ReachCase> &test) {
      return test.param.name;
    });

// The reads of a header: two whole records, two reads of one value each,
// one whole record (the caption, say).
struct HeaderCase {
  const char *name;
  std::vector<std::string> pieces;
  std::size_t reached;
  bool ended;
};

class HeaderReachTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderReachTest, EndsWithTheLastRecordTheHeaderReads) {
  const HeaderCase &c = GetParam();
  // Two whole records, two one-value reads and one whole record: in "each_on_its_record" these are
  // "title", "1 2", the 800, the 0.01 and "caption", 37 bytes, which leave the data record unread.
  HeaderReach reach(2, 2, 1);
  std::size_t reached = 0;
  for (const std::string &piece : c.pieces) {
    reached += reach.take(piece);
  }
  EXPECT_EQ(reached, c.reached);
  EXPECT_EQ(reach.ended(), c.ended);
}

// A value read passes over empty records and goes on to the next, so "\n\n800\n" gives the count,
// and "at 0.01\n" gives the interval after a word that is no value.
INSTANTIATE_TEST_SUITE_P(
    Texts, HeaderReachTest,
    testing::Values(
        HeaderCase{"each_on_its_record",
                   {"title\n1 2\n800 samples\n0.01 s\ncaption\n1 2 3\n"},
                   37, true},
        HeaderCase{"values_after_empty_records",
                   {"t\nh\n\n\n800\n\nat 0.01\ncap\nrest\n"}, 23, true},
        HeaderCase{"cut_into_pieces",
                   {"t\n", "h", "\n8", "00\n0.", "01\n", "cap", "\nrest"}, 17,
                   true},
        HeaderCase{"text_ends_within_the_header", {"t\nh\n800\n"}, 8, false}),
    [](const testing::TestParamInfo<HeaderCase> &test) {
      return test.param.name;
    });

struct WordsCase {
  const char *name;
  std::string record;
  std::size_t end;
};

class IntervalWordsTest : public testing::TestWithParam<WordsCase> {};

// interval_words_end gives the length up to the end of the words when a record opens with them
// after any blanks, in any case; "at equally-spaced intervals of" is 30 characters, 32 after two
// blanks, and a record that does not open with all of them gives 0.
TEST_P(IntervalWordsTest, FindsTheWordsAtTheRecordStart) {
  EXPECT_EQ(interval_words_end(GetParam().record), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Records, IntervalWordsTest,
    testing::Values(
        WordsCase{"published", "At equally-spaced intervals of   0.010  sec.",
                  30},
        WordsCase{"after_blanks", "  AT EQUALLY-SPACED INTERVALS OF 0.01", 32},
        WordsCase{"words_alone", "at equally-spaced intervals of", 30},
        WordsCase{"other_words", "At intervals of 0.010 sec.", 0},
        WordsCase{"value_first", "0.010 At equally-spaced intervals of", 0},
        WordsCase{"words_cut_short", "At equally-spaced", 0}),
    [](const testing::TestParamInfo<WordsCase> &test) {
      return test.param.name;
    });

} // namespace

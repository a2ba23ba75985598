// Byte-level rewrites that let the run-time's list input read component files
// as they are published: CR-LF line ends, sample values that touch, and the
// words that open the interval record.
#ifndef CDMG2CSV_TEXT_FILTERS_HPP
#define CDMG2CSV_TEXT_FILTERS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Removes every carriage return that stands right before a line feed from
// `text`, carrying state across calls so that a text cut into pieces gives
// the same result as the whole. A carriage return anywhere else stays. The
// text between carriage returns passes in runs.
class LineEndFilter {
public:
  // Writes the filtered form of `piece` from `out` on, which has room for
  // piece.size() + 1 characters, and returns the end of what it wrote.
  char *filter(std::string_view piece, char *out);
  // Writes what is held back at the end of the text from `out` on, which
  // has room for one character, and returns the end of what it wrote.
  char *finish(char *out);
  // Appends the filtered form of `piece` to `out`.
  void filter(std::string_view piece, std::string &out);
  // Appends what is held back at the end of the text.
  void finish(std::string &out);

private:
  bool pending_carriage_return_ = false;
};

// Puts a blank before every sign that starts a new value although it touches
// the value before it, as fixed fields of ten columns write a negative value
// that fills its field: "-55.60712-177.19197" becomes "-55.60712 -177.19197".
// A + or - starts a new value when it directly follows a digit or a decimal
// point and is followed by digits and a point, or by a point and a digit. A
// sign followed by digits alone stays an exponent ("1.5-3" is 0.0015). State
// is carried across calls, so a text cut into pieces gives the same result as
// the whole. The text between such signs passes in runs.
class TouchingValueFilter {
public:
  // Appends the filtered form of `piece` to `out`.
  void filter(std::string_view piece, std::string &out);
  // Appends what is held back at the end of the text.
  void finish(std::string &out);

private:
  enum class Held {
    kNothing,
    kSign,       // a sign right after a digit or point
    kSignDigits, // that sign and digits after it
    kSignPoint,  // that sign and a point after it
  };
  // Takes one character by the rule; filter() calls it only from a sign
  // that follows a digit or point until nothing is held, and passes
  // everything else on in runs.
  void take(char c, std::string &out);
  // Writes what is held, with a blank before it when it starts a value.
  void release(bool starts_value, std::string &out);

  Held held_ = Held::kNothing;
  std::string held_text_;
  bool after_digit_or_point_ = false;
};

// How far list-directed reads of reals can reach in a text, as the converter
// reads its samples: `values` values in reads of `per_read` values each, the
// last read the rest. Each read starts on a new record and ends in the record
// that gives its last value, or sooner (at a slash, an error or the end of
// the text); what follows in that record is passed over. A plain decimal
// ("-1.25", "3.", ".5", "+7") between blanks, commas and line ends gives a
// read one value at least; everything else is counted as giving none. So a
// read ends at the latest in the record where the plain decimals since its
// start make its count, and nothing after the line end of the record where
// the last read ends that way is ever read. The text is taken as it is
// read, after every rewrite.
class ReadReach {
public:
  // `per_read` is at least 1.
  ReadReach(std::int64_t values, std::int32_t per_read);
  // Takes the next part of the text and returns how much of it the reads
  // can reach: all of it, or the part up to and including the line end of
  // the record where the last read ends at the latest.
  std::size_t take(std::string_view text);
  // Whether the last read ends in the text taken so far.
  bool ended() const { return values_left_ == 0; }

private:
  // The record the last byte taken belongs to has ended; returns whether
  // the last read ends with it.
  bool end_record();

  std::int64_t values_left_; // values the reads not yet ended will take
  std::int32_t per_read_;
  std::int64_t needed_;        // plain decimals the read under way lacks
  std::int64_t in_record_ = 0; // plain decimals so far in this record
  std::uint8_t token_ = 0;     // where the token under way stands
};

// How far the reads of a component's header can reach in a text, as the
// converter reads it: `before` whole records (the title and the records
// passed over), then `reads` list-directed reads of one value each, counted
// as ReadReach counts them (the sample count and the interval, each ending
// in the record of its value), then `after` whole records (passed over, and
// the caption). Nothing after the line end of the last of them is read
// before the samples. The text is taken in pieces, as it is copied.
class HeaderReach {
public:
  HeaderReach(std::int32_t before, std::int32_t reads, std::int32_t after);
  // Takes the next part of the text and returns how much of it the reads
  // can reach.
  std::size_t take(std::string_view text);
  // Whether the reads end in the text taken so far.
  bool ended() const {
    return before_ == 0 && values_.ended() && after_ == 0;
  }

private:
  // Takes whole records of `text` while `left` is above zero; returns how
  // much of it they take.
  static std::size_t take_records(std::string_view text, std::int32_t &left);

  std::int32_t before_;
  ReadReach values_;
  std::int32_t after_;
};

// The length of the text to blank at the start of an interval record that
// opens, after blanks, with the words "At equally-spaced intervals of" in any
// letter case, so that the interval is read as the first value after them; 0
// when the record does not open with them.
std::size_t interval_words_end(std::string_view record);

#endif

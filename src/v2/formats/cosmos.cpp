// The COSMOS reader: cuts a file into its sections at their End-of-data
// lines, reads each section's text lines and headers as their own lines
// describe them, and cuts the values of the quantity wanted from their
// columns.
#include "formats/cosmos.hpp"

#include "component_file.hpp"
#include "computed_text.hpp"
#include "formats/cosmos_layout.hpp"
#include "record_error.hpp"
#include "text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace cosmos {
namespace {

namespace cl = cosmos_layout;

// Bounds of the numbers of a Fortran format, far above any published one.
constexpr int kMostFields = 1000;
constexpr int kWidestField = 100;
constexpr std::size_t kMostDigits = 6;
constexpr double kMostLatitude = 90.0;
constexpr double kMostLongitude = 180.0;

bool is_digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A Fortran format of a header or of the data: `per_line` values a line in
// fields of `width` columns ("(8f9.6)": 8, 'F', 9; "(10I8)": 10, 'I', 8).
// The decimals matter only to a field without a decimal point, which is
// not taken.
struct FieldFormat {
  int per_line = 1;
  char kind = 0; // upper case
  int width = 0;
  std::string text; // as the file writes it
};

// Digits from `at` on, as a number of at most kMostDigits digits.
std::optional<int> digits_at(std::string_view text, std::size_t &at) {
  const std::size_t begin = at;
  while (at < text.size() && is_digit(text[at])) {
    ++at;
  }
  if (at == begin || at - begin > kMostDigits) {
    return std::nullopt;
  }
  return std::stoi(std::string(text.substr(begin, at - begin)));
}

// The format after "Format=" on `line`: "(nKw)" or "(nKw.d)", n optional.
std::optional<FieldFormat> field_format(std::string_view line) {
  const std::size_t equals = text::find_nocase(line, cl::kFormatEquals);
  if (equals == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest =
      text::trim(line.substr(equals + cl::kFormatEquals.size()));
  const std::size_t close = rest.find(')');
  if (rest.empty() || rest.front() != '(' || close == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view inner = text::trim(rest.substr(1, close - 1));
  FieldFormat format;
  format.text = std::string(rest.substr(0, close + 1));
  std::size_t at = 0;
  if (at < inner.size() && is_digit(inner[at])) {
    const auto count = digits_at(inner, at);
    if (!count) {
      return std::nullopt;
    }
    format.per_line = *count;
  }
  if (at == inner.size() ||
      std::isalpha(static_cast<unsigned char>(inner[at])) == 0) {
    return std::nullopt;
  }
  format.kind =
      static_cast<char>(std::toupper(static_cast<unsigned char>(inner[at])));
  ++at;
  const auto width = digits_at(inner, at);
  if (!width) {
    return std::nullopt;
  }
  format.width = *width;
  if (at < inner.size() && inner[at] == '.') {
    ++at;
    if (!digits_at(inner, at)) {
      return std::nullopt;
    }
  }
  if (at != inner.size() || format.per_line < 1 ||
      format.per_line > kMostFields || format.width < 1 ||
      format.width > kWidestField) {
    return std::nullopt;
  }
  return format;
}

// `line` without the blanks at its end: they hold no field.
std::string_view without_trailing_blanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// "columns 10-18", 1-based, of field `field` of `format`.
std::string columns_of(std::size_t field, const FieldFormat &format) {
  const auto width = static_cast<std::size_t>(format.width);
  return "columns " + std::to_string(field * width + 1) + "-" +
         std::to_string((field + 1) * width);
}

// The values that stand for an unknown one, as the last text line names
// them: "... unknown/unspecified:   -999, -999.00".
struct Unknowns {
  std::int64_t integer = cl::kUnknownInteger;
  double real = cl::kUnknownReal;
};

// The fields of a header, as written, numbered from 1.
class HeaderValues {
public:
  HeaderValues() = default;
  HeaderValues(std::vector<std::string_view> fields, const Unknowns &unknowns)
      : fields_(std::move(fields)), unknowns_(unknowns) {}

  // Value `number`, unless the header does not reach it, its field is
  // blank or not a number, or it is the unknown value.
  std::optional<std::int64_t> integer(int number) const {
    const auto value = text::integer(field(number));
    if (!value || *value == unknowns_.integer) {
      return std::nullopt;
    }
    return value;
  }
  std::optional<double> real(int number) const {
    const auto value = text::real(field(number));
    if (!value || *value == unknowns_.real) {
      return std::nullopt;
    }
    return value;
  }
  std::string_view field(int number) const {
    const auto index = static_cast<std::size_t>(number - 1);
    return index < fields_.size() ? fields_[index] : std::string_view();
  }

private:
  std::vector<std::string_view> fields_;
  Unknowns unknowns_;
};

// The orientation an integer-header code gives.
struct OrientationCode {
  int code;
  const char *name;
  bool vertical;
};

constexpr OrientationCode kOrientationCodes[] = {
    {cl::kUp, "Up", true},
    {cl::kDown, "Down", true},
    {cl::kVertical, "Vertical", true},
    {cl::kRadial, "Radial", false},
    {cl::kTransverse, "Transverse", false},
    {cl::kLongitudinal, "Longitudinal", false},
    {cl::kTangential, "Tangential", false},
    {cl::kH1, "H1", false},
    {cl::kH2, "H2", false},
    {cl::kOther, "Other", false},
};

// Whether the orientation in words of line 9 names a vertical channel.
bool is_vertical_text(std::string_view orientation) {
  const std::string name = text::lower(orientation);
  for (const std::string_view vertical :
       {"up", "down", "dn", "vert", "vertical", "z"}) {
    if (name == vertical) {
      return true;
    }
  }
  return false;
}

// The section's quantity by its data type (columns 1 to 25 of line 1), in
// any case, or nothing for a data type this does not read (raw counts,
// response or Fourier spectra, ...).
std::optional<Quantity> quantity_of(std::string_view type) {
  const struct {
    std::string_view name;
    Quantity quantity;
  } types[] = {
      {"corrected acceleration", Quantity::kAcceleration},
      {"uncorrected acceleration", Quantity::kAcceleration},
      {"velocity", Quantity::kVelocity},
      {"corrected velocity", Quantity::kVelocity},
      {"velocity data", Quantity::kVelocity},
      {"displacement", Quantity::kDisplacement},
      {"corrected displacement", Quantity::kDisplacement},
      {"displacement data", Quantity::kDisplacement},
  };
  for (const auto &each : types) {
    if (text::equals_nocase(type, each.name)) {
      return each.quantity;
    }
  }
  return std::nullopt;
}

// The units code a table of `quantity` may be made from, in words.
const char *accepted_units(Quantity quantity) {
  switch (quantity) {
  case Quantity::kVelocity:
    return "cm/sec (05)";
  case Quantity::kDisplacement:
    return "cm (06)";
  case Quantity::kAcceleration:
    break;
  }
  return "cm/sec2 (04) or g (02)";
}

// The factor that turns values of units `code` into the table's units of
// `quantity`; nothing for units the table cannot be made from.
std::optional<double> units_factor(int code, Quantity quantity) {
  switch (quantity) {
  case Quantity::kAcceleration:
    if (code == cl::kUnitsCmPerSec2) {
      return 1.0;
    }
    if (code == cl::kUnitsG) {
      return cl::kStandardGravity;
    }
    return std::nullopt;
  case Quantity::kVelocity:
    return code == cl::kUnitsCmPerSec ? std::optional<double>(1.0)
                                      : std::nullopt;
  case Quantity::kDisplacement:
    return code == cl::kUnitsCm ? std::optional<double>(1.0) : std::nullopt;
  }
  return std::nullopt;
}

// The text after `words` on `line`, or nothing when the line lacks them.
std::optional<std::string_view> after_words(std::string_view line,
                                            std::string_view words) {
  const std::size_t at = text::find_nocase(line, words);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  return line.substr(at + words.size());
}

// `text` unless it is empty or the mark of an unknown value.
std::optional<std::string> known_text(std::string_view value) {
  value = text::trim(value);
  if (value.empty() || value == cl::kUnknownText) {
    return std::nullopt;
  }
  return std::string(value);
}

// `text` without its first word (and the blanks before the next).
std::string_view past_first_word(std::string_view value) {
  value = text::trim(value);
  const std::string_view word = text::first_word(value);
  return text::trim(value.substr(word.size()));
}

// The lines of a file one after another, without their line ends (LF or
// CR-LF), numbered from 1. Only a section's header lines are kept; its
// values are cut as they are read.
class Lines {
public:
  explicit Lines(std::string_view bytes) : bytes_(bytes) {}

  bool done() const { return at_ >= bytes_.size(); }
  // The next line; only when not done.
  std::string_view next() {
    const std::size_t feed = bytes_.find('\n', at_);
    const std::size_t end =
        feed == std::string_view::npos ? bytes_.size() : feed;
    std::string_view line = bytes_.substr(at_, end - at_);
    at_ = feed == std::string_view::npos ? end : feed + 1;
    if (feed != std::string_view::npos && !line.empty() &&
        line.back() == '\r') {
      line.remove_suffix(1);
    }
    ++number_;
    return line;
  }
  // The number of the line `next` gave last.
  std::size_t number() const { return number_; }

private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

// One section of a file: one quantity of one channel.
struct Section {
  Quantity quantity = Quantity::kAcceleration;
  Channel channel; // who it is, its interval, and the series when wanted
};

// Reads the section whose line 1 `lines` has just given, up to its
// End-of-data line.
class SectionReader {
public:
  SectionReader(Lines &lines, std::string_view first_line,
                const std::string &source)
      : lines_(lines), header_{first_line}, first_(lines.number()) {
    channel_.source = source;
  }

  Section read(Quantity wanted);

private:
  [[noreturn]] void fail(std::size_t number, const std::string &reason) const;
  [[noreturn]] void fail_without_end(std::size_t data_number, std::size_t at,
                                     bool another_section) const;
  [[noreturn]] void fail_values(std::size_t data_number,
                                std::string_view values,
                                const std::string &reason) const;
  std::string who() const;
  // Line `index` of the section (0 is line 1), read when first needed.
  std::string_view line_at(std::size_t index);
  std::size_t number_of(std::size_t index) const { return first_ + index; }
  std::string_view text_line(int number) const;

  void read_line_one();
  void read_text_lines();
  void read_channel_line(std::string_view line);
  void read_unknowns();
  HeaderValues read_header(std::string_view words, const char *name,
                           std::string_view kinds);
  void skip_comments();
  void read_identity(const HeaderValues &integers, const HeaderValues &reals);
  void pass_values(std::size_t data_number);
  Series read_values(std::size_t data_line);

  Lines &lines_;
  std::vector<std::string_view> header_; // the lines up to the data line
  std::size_t first_;                    // the number of line 1
  std::size_t at_ = 0;                   // the index of the line being read
  Channel channel_;
  std::string type_;
  std::string version_;
  bool text_read_ = false;
  Quantity quantity_ = Quantity::kAcceleration;
  int text_lines_ = 0;
  std::string orientation_text_; // line 9's
  Unknowns unknowns_;
  HeaderValues reals_;
};

void SectionReader::fail(std::size_t number, const std::string &reason) const {
  const std::string channel = who();
  throw RecordError((channel.empty() ? "" : channel + ": ") + "line " +
                    std::to_string(number) + ": " + reason);
}

// "channel 2 (Up, chan.v2c)", or "channel ? (...)" when line 9 gives no
// number; nothing before the text lines are read.
std::string SectionReader::who() const {
  if (!text_read_) {
    return "";
  }
  if (channel_.station_number > 0) {
    return describe(channel_);
  }
  const std::string orientation = channel_.orientation.empty()
                                      ? std::string(cl::kUnknownText)
                                      : channel_.orientation;
  return "channel ? (" + orientation + ", " + channel_.source + ")";
}

std::string_view SectionReader::line_at(std::size_t index) {
  while (header_.size() <= index) {
    if (lines_.done()) {
      fail(lines_.number(), "the file ends within the section of line " +
                                std::to_string(first_));
    }
    header_.push_back(lines_.next());
  }
  return header_[index];
}

// Text line `number` of the section (1 is line 1), or nothing past them.
std::string_view SectionReader::text_line(int number) const {
  if (number < 1 || number > text_lines_) {
    return {};
  }
  return header_[static_cast<std::size_t>(number - 1)];
}

void SectionReader::read_line_one() {
  const std::string_view line = header_.front();
  const std::size_t format = text::find_nocase(line, cl::kFormatWords);
  const std::size_t with = format == std::string_view::npos
                               ? format
                               : text::find_nocase(line, cl::kWithWord, format);
  const std::size_t lines =
      with == std::string_view::npos
          ? with
          : text::find_nocase(line, cl::kTextLinesWords, with);
  if (format < static_cast<std::size_t>(cl::kTypeColumns) ||
      lines == std::string_view::npos) {
    fail(first_, "not the first line of a COSMOS section (the data type, "
                 "then \"(Format v01.20 with N text lines)\")");
  }
  version_ = std::string(
      text::first_word(line.substr(format + cl::kFormatWords.size())));
  const auto count = text::integer(text::trim(line.substr(
      with + cl::kWithWord.size(), lines - with - cl::kWithWord.size())));
  if (!count || *count < 1 || *count > kMostFields) {
    fail(first_, "no count of text lines before \"text lines)\"");
  }
  text_lines_ = static_cast<int>(*count);
  type_ = std::string(text::trim(line.substr(0, cl::kTypeColumns)));
}

void SectionReader::read_text_lines() {
  line_at(static_cast<std::size_t>(text_lines_) - 1);
  read_channel_line(text_line(cl::kChannelLine));
  read_unknowns();
  text_read_ = true;
}

// "Sta Chan   1: 360 deg (Rcrdr Chan  1) Location: Free field".
void SectionReader::read_channel_line(std::string_view line) {
  const auto rest = after_words(line, cl::kStationChannelWords);
  if (!rest) {
    return;
  }
  const std::size_t colon = rest->find(':');
  if (colon == std::string_view::npos) {
    return;
  }
  const auto number = text::integer(text::trim(rest->substr(0, colon)));
  if (number && *number > 0 && *number < kMostFields * kMostFields) {
    channel_.station_number = static_cast<int>(*number);
  }
  const std::string_view after = rest->substr(colon + 1);
  const std::size_t recorder =
      text::find_nocase(after, cl::kRecorderChannelWords);
  const std::size_t location = text::find_nocase(after, cl::kLocationWord);
  orientation_text_ =
      known_text(after.substr(0, std::min(recorder, location))).value_or("");
  channel_.orientation = orientation_text_;
  if (recorder != std::string_view::npos) {
    const std::string_view tail =
        after.substr(recorder + cl::kRecorderChannelWords.size());
    const auto recorder_number =
        text::integer(text::trim(tail.substr(0, tail.find(')'))));
    if (recorder_number && *recorder_number > 0 &&
        *recorder_number < kMostFields * kMostFields) {
      channel_.recorder_channel = static_cast<int>(*recorder_number);
    }
  }
  if (location != std::string_view::npos) {
    channel_.location =
        known_text(after.substr(location + cl::kLocationWord.size()))
            .value_or("");
  }
}

void SectionReader::read_unknowns() {
  for (int number = 1; number <= text_lines_; ++number) {
    const auto rest = after_words(text_line(number), cl::kUnknownWords);
    if (!rest) {
      continue;
    }
    const std::string_view integer = text::first_word(*rest);
    std::string_view real = text::trim(*rest);
    real.remove_prefix(integer.size());
    real = text::trim(real);
    if (!real.empty() && real.front() == ',') {
      real.remove_prefix(1);
    }
    if (const auto value = text::integer(integer)) {
      unknowns_.integer = *value;
    }
    if (const auto value = text::real(text::first_word(real))) {
      unknowns_.real = *value;
    }
    return;
  }
}

// A header: its line (" 100 Integer-header values follow on  10 lines,
// Format= (10I8)"), then its values on as many lines, in fields of the
// format's width.
HeaderValues SectionReader::read_header(std::string_view words,
                                        const char *name,
                                        std::string_view kinds) {
  const std::size_t header = at_;
  const std::string_view line = line_at(header);
  const auto rest = after_words(line, words);
  const auto count = text::integer(text::first_word(line));
  const auto lines =
      rest ? text::integer(text::first_word(*rest)) : std::nullopt;
  const auto format = field_format(line);
  if (!rest || !count || !lines || !format || *count < 0 || *lines < 0 ||
      kinds.find(format->kind) == std::string_view::npos) {
    fail(number_of(header), std::string("not the ") + name +
                                "-header line (\"N " + std::string(words) +
                                " M lines, Format= (...)\")");
  }
  std::vector<std::string_view> fields;
  at_ = header + 1;
  for (std::int64_t each = 0; each < *lines; ++each, ++at_) {
    const std::string_view values = without_trailing_blanks(line_at(at_));
    const auto width = static_cast<std::size_t>(format->width);
    const std::size_t count_here = (values.size() + width - 1) / width;
    if (count_here > static_cast<std::size_t>(format->per_line)) {
      fail(number_of(at_),
           std::string("more than the ") + std::to_string(format->per_line) +
               " values a line of " + name + "-header format " + format->text);
    }
    for (std::size_t field = 0; field < count_here; ++field) {
      fields.push_back(text::trim(values.substr(field * width, width)));
    }
  }
  if (static_cast<std::int64_t>(fields.size()) != *count) {
    fail(number_of(header), "the " + std::string(name) + " header holds " +
                                std::to_string(fields.size()) +
                                " values on its " + std::to_string(*lines) +
                                " lines, not the " + std::to_string(*count) +
                                " its line gives");
  }
  return HeaderValues(std::move(fields), unknowns_);
}

// "   6 Comment line(s) follow, each starting with a "|":" and the lines.
void SectionReader::skip_comments() {
  const std::size_t header = at_;
  const std::string_view line = line_at(header);
  const auto count = text::integer(text::first_word(line));
  if (!count || *count < 0 ||
      text::find_nocase(line, cl::kCommentWords) == std::string_view::npos) {
    fail(number_of(header), "not the comment line (\"N " +
                                std::string(cl::kCommentWords) +
                                ", each starting with a \"|\":\")");
  }
  at_ = header + 1;
  for (std::int64_t each = 0; each < *count; ++each, ++at_) {
    const std::string_view comment = text::trim(line_at(at_));
    if (comment.empty() || comment.front() != cl::kCommentMark) {
      fail(number_of(at_), "comment " + std::to_string(each + 1) + " of the " +
                               std::to_string(*count) +
                               " the section's comment line "
                               "gives does not start with \"|\"");
    }
  }
}

// Who the channel is (orientation, station) and its interval, from the
// headers and the text lines.
void SectionReader::read_identity(const HeaderValues &integers,
                                  const HeaderValues &reals) {
  const auto code = integers.integer(cl::kOrientationValue);
  bool coded = false;
  if (code && *code >= 1 && *code <= cl::kMaxAzimuth) {
    channel_.orientation = std::to_string(*code) + " Deg";
    coded = true;
  }
  for (const OrientationCode &each : kOrientationCodes) {
    if (code && *code == each.code) {
      channel_.orientation = each.name;
      channel_.vertical = each.vertical;
      coded = true;
    }
  }
  if (!coded) {
    channel_.vertical = is_vertical_text(orientation_text_);
  }

  Station &station = channel_.station;
  if (const auto number =
          after_words(text_line(cl::kStationLine), cl::kStationNumberWords)) {
    // "05- 13122": the network's number, then the station's.
    std::string_view rest = text::trim(*number);
    const std::string_view network = text::first_word(rest);
    if (!network.empty() && network.back() == '-') {
      rest = past_first_word(rest);
    }
    station.code = known_text(text::first_word(rest));
  }
  if (const auto code_word =
          after_words(text_line(cl::kStationLine), cl::kStationCodeWord)) {
    // "CE-13122  CGS  Riverside - 6th & Orange": code, agency, name.
    station.name = known_text(past_first_word(past_first_word(*code_word)));
  }
  if (const auto start =
          after_words(text_line(cl::kStartTimeLine), cl::kStartTimeWords)) {
    station.start_time = known_text(start->substr(0, start->find('(')));
  }
  const auto latitude = reals.real(cl::kLatitudeValue);
  const auto longitude = reals.real(cl::kLongitudeValue);
  if (latitude && *latitude >= -kMostLatitude && *latitude <= kMostLatitude) {
    station.latitude = latitude;
  }
  if (longitude && *longitude >= -kMostLongitude &&
      *longitude <= kMostLongitude) {
    station.longitude = longitude;
  }

  const auto milliseconds = reals.real(cl::kIntervalValue);
  if (!milliseconds || *milliseconds <= 0.0) {
    const std::string_view field = reals.field(cl::kIntervalValue);
    fail(first_, "real-header value " + std::to_string(cl::kIntervalValue) +
                     ", the interval in milliseconds, is " +
                     (field.empty() ? std::string("not given")
                                    : "\"" + std::string(field) + "\"") +
                     ", not an interval");
  }
  channel_.dt = *milliseconds / cl::kMillisecondsPerSecond;
  ComputedBuffer dt_text;
  channel_.dt_text = std::string(computed_text(channel_.dt, dt_text));
}

// Whether `value` is a real as a Fortran F or E field writes it: an
// optional sign, digits with a decimal point, and an optional exponent (E,
// an optional sign, digits). A field without a point would be scaled by the
// format's decimals, and D exponents, repeat counts and words are not
// values the converter reads alike: none is taken.
bool is_written_real(std::string_view value) {
  std::size_t at = 0;
  const auto sign = [&] {
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) {
      ++at;
    }
  };
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < value.size() && is_digit(value[at])) {
      ++at;
    }
    return at - from;
  };
  sign();
  std::size_t mantissa = digits();
  if (at == value.size() || value[at] != '.') {
    return false;
  }
  ++at;
  mantissa += digits();
  if (mantissa == 0) {
    return false;
  }
  if (at < value.size() && (value[at] == 'E' || value[at] == 'e')) {
    ++at;
    sign();
    if (digits() == 0) {
      return false;
    }
  }
  return at == value.size();
}

// Whether `value` is a written real (as is_written_real says), with its
// nearest double in `number`; false too when it is out of range.
bool read_real(std::string_view value, double &number) {
  // A word with a point that reads as a real is written as a real: the
  // reader takes the same forms as is_written_real, and no others.
  if (value.find('.') == std::string_view::npos) {
    return false;
  }
  const std::optional<double> read = text::decimal(value);
  if (!read) {
    return false;
  }
  number = *read;
  return true;
}

// Whether `line` is "End-of-data for Chan  1 acceleration", after blanks.
bool is_end_of_data(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') {
    ++at;
  }
  return at < line.size() && (line[at] | ' ') == (cl::kEndOfData[0] | ' ') &&
         text::starts_with_nocase(line.substr(at), cl::kEndOfData);
}

// Whether `line` could be the line 1 of a section.
bool is_line_one(std::string_view line) {
  return line.find('(') != std::string_view::npos && is_cosmos(line);
}

// Fails for the want of an End-of-data line after the values of the data
// line `data_number`: the file ends at line `at`, or another section starts
// there.
void SectionReader::fail_without_end(std::size_t data_number, std::size_t at,
                                     bool another_section) const {
  fail(data_number, "no \"" + std::string(cl::kEndOfData) +
                        "\" line after the values; " +
                        (another_section ? "another section starts at line "
                                         : "the file ends at line ") +
                        std::to_string(at));
}

// Fails for a line of values that is not one, `reason` saying why; or,
// when no End-of-data line follows before the end or the next section,
// for the want of it, which is what went wrong.
void SectionReader::fail_values(std::size_t data_number,
                                std::string_view values,
                                const std::string &reason) const {
  if (is_line_one(values)) {
    fail_without_end(data_number, lines_.number(), true);
  }
  Lines rest = lines_;
  while (!rest.done()) {
    const std::string_view line = rest.next();
    if (is_end_of_data(line)) {
      fail(lines_.number(), reason);
    }
    if (is_line_one(line)) {
      fail_without_end(data_number, rest.number(), true);
    }
  }
  fail_without_end(data_number, rest.number(), false);
}

// Passes over the values of a section not wanted, up to its End-of-data
// line.
void SectionReader::pass_values(std::size_t data_number) {
  for (;;) {
    if (lines_.done()) {
      fail_without_end(data_number, lines_.number(), false);
    }
    const std::string_view line = lines_.next();
    if (is_end_of_data(line)) {
      return;
    }
    if (is_line_one(line)) {
      fail_without_end(data_number, lines_.number(), true);
    }
  }
}

// The values after the data line (the header's line `data_line`, 0-based)
// up to the End-of-data line, as a component of the table's units: the
// text of each field as it stands, or its value times the factor of the
// units, and what the data line and the header say of them.
Series SectionReader::read_values(std::size_t data_line) {
  const std::string_view line = header_[data_line];
  const std::size_t data_number = number_of(data_line);
  const auto count = text::integer(text::first_word(line));
  const auto units = after_words(line, cl::kUnitsWords);
  const auto format = field_format(line);
  if (!count || !units || !format ||
      (format->kind != 'F' && format->kind != 'E')) {
    fail(data_number, "not the data line (\"N " +
                          std::string(quantity_name(quantity_)) +
                          " pts, ..., units=NAME(CODE),Format=(nFw.d)\", or "
                          "(nEw.d))");
  }
  const std::size_t open = units->find('(');
  const std::size_t close =
      open == std::string_view::npos ? open : units->find(')', open);
  std::string_view name = text::trim(units->substr(0, open));
  while (!name.empty() && (name.back() == '.' || name.back() == ',')) {
    name.remove_suffix(1);
  }
  const auto code = close == std::string_view::npos
                        ? std::nullopt
                        : text::integer(text::trim(
                              units->substr(open + 1, close - open - 1)));
  const auto factor =
      code ? units_factor(static_cast<int>(*code), quantity_) : std::nullopt;
  if (!factor) {
    fail(data_number,
         "units " +
             std::string(text::trim(units->substr(
                 0, close == std::string_view::npos ? units->size()
                                                    : close + 1))) +
             ": a table of " + quantity_name(quantity_) + " is made from " +
             accepted_units(quantity_));
  }

  Series series;
  series.nt = *count;
  series.units = std::string(name);
  const auto peak = reals_.real(cl::kPeakValue);
  const auto time = reals_.real(cl::kPeakTimeValue);
  if (peak && time) {
    series.peak = HeaderPeak{*peak * *factor, *time};
  }
  const bool computed = *factor != 1.0;
  ComponentFile component(header_.front(), *count, channel_.dt_text, line);
  const auto width = static_cast<std::size_t>(format->width);
  for (;;) {
    if (lines_.done()) {
      fail_without_end(data_number, lines_.number(), false);
    }
    const std::string_view values = without_trailing_blanks(lines_.next());
    if (is_end_of_data(values)) {
      break;
    }
    const std::size_t fields = (values.size() + width - 1) / width;
    if (fields > static_cast<std::size_t>(format->per_line)) {
      fail_values(data_number, values,
                  "more than the " + std::to_string(format->per_line) +
                      " values a line of the data's format " + format->text);
    }
    for (std::size_t field = 0; field < fields; ++field) {
      const std::string_view value =
          text::trim(values.substr(field * width, width));
      double number = 0.0;
      if (computed ? !read_real(value, number) : !is_written_real(value)) {
        fail_values(data_number, values,
                    columns_of(field, *format) +
                        (value.empty()
                             ? " are blank"
                             : " hold \"" + std::string(value) + "\"") +
                        ", not a value of the format " + format->text);
      }
      if (computed) {
        component.add(number * *factor);
      } else {
        component.add(value);
      }
    }
  }
  series.values = component.values();
  series.component = component.take();
  return series;
}

Section SectionReader::read(Quantity wanted) {
  read_line_one();
  read_text_lines();
  if (version_ != cl::kVersion) {
    fail(first_, "COSMOS format v" + version_ + "; cdmg2csv-v2 reads v" +
                     std::string(cl::kVersion));
  }
  const auto quantity = quantity_of(type_);
  if (!quantity) {
    fail(first_, "its data type is \"" + type_ +
                     "\"; cdmg2csv-v2 reads corrected and uncorrected "
                     "acceleration, velocity and displacement");
  }
  quantity_ = *quantity;
  at_ = static_cast<std::size_t>(text_lines_);
  const HeaderValues integers =
      read_header(cl::kIntegerHeaderWords, "integer", "I");
  reals_ = read_header(cl::kRealHeaderWords, "real", "FEGD");
  read_identity(integers, reals_);
  skip_comments();
  const std::size_t data_line = at_;
  line_at(data_line);
  Section section;
  section.quantity = quantity_;
  if (quantity_ == wanted) {
    channel_.of(wanted) = read_values(data_line);
  } else {
    pass_values(number_of(data_line));
  }
  section.channel = std::move(channel_);
  return section;
}

// The sections of one station channel make one channel: the identity and
// interval of the section of the quantity wanted, else of the first. A
// section whose quantity its channel has already makes a channel of its
// own (which the record refuses as a channel number given twice); so does
// each section of a channel that line 9 does not number.
Channels join_sections(std::vector<Section> sections, Quantity wanted) {
  struct Joined {
    Channel channel;
    std::array<bool, kQuantities> seen{};
  };
  std::vector<Joined> joined;
  for (Section &section : sections) {
    const auto quantity = static_cast<std::size_t>(section.quantity);
    const int number = section.channel.station_number;
    const auto same =
        std::find_if(joined.rbegin(), joined.rend(), [&](const Joined &other) {
          return number > 0 && other.channel.station_number == number;
        });
    if (same == joined.rend() || same->seen[quantity]) {
      Joined fresh{std::move(section.channel), {}};
      fresh.seen[quantity] = true;
      joined.push_back(std::move(fresh));
      continue;
    }
    same->seen[quantity] = true;
    if (section.quantity == wanted) {
      same->channel = std::move(section.channel);
    }
  }
  Channels channels;
  for (Joined &each : joined) {
    channels.push_back(std::move(each.channel));
  }
  return channels;
}

bool is_blank_line(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

bool is_cosmos(std::string_view bytes) {
  const std::string_view line = bytes.substr(0, bytes.find('\n'));
  const std::size_t format = text::find_nocase(line, cl::kFormatWords);
  return format != std::string_view::npos &&
         format >= static_cast<std::size_t>(cl::kTypeColumns) &&
         !text::trim(line.substr(0, cl::kTypeColumns)).empty() &&
         text::find_nocase(line, cl::kTextLinesWords, format) !=
             std::string_view::npos;
}

Channels read_cosmos(std::string_view bytes, const std::string &source,
                     Quantity wanted) {
  Lines lines(bytes);
  std::vector<Section> sections;
  while (!lines.done()) {
    const std::string_view line = lines.next();
    if (!is_blank_line(line)) {
      sections.push_back(SectionReader(lines, line, source).read(wanted));
    }
  }
  if (sections.empty()) {
    throw RecordError("not a COSMOS file: no section in it");
  }
  return join_sections(std::move(sections), wanted);
}

} // namespace cosmos

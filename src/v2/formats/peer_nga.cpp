// The PEER NGA reader: the four header lines of a file and its values,
// counted against NPTS since the file has no end marker.
#include "formats/peer_nga.hpp"

#include "component_file.hpp"
#include "formats/peer_nga_layout.hpp"
#include "record_error.hpp"
#include "text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <optional>

namespace peer_nga {
namespace {

namespace peer = peer_nga_layout;

using text::Record;

// The units a series may be written in for each quantity, lower case, when
// they are the table's already: its values keep their text.
constexpr std::string_view kAccelerationUnits[] = {
    "cm/s/s", "cm/sec/sec", "cm/s2",   "cm/sec2",
    "cm/s^2", "cm/sec^2",   "cm/s**2", "cm/sec**2"};
constexpr std::string_view kVelocityUnits[] = {"cm/s", "cm/sec"};
constexpr std::string_view kDisplacementUnits[] = {"cm"};

constexpr auto kValueColumns = static_cast<std::size_t>(peer::kValueColumns);
// A channel code: three letters (band, instrument, orientation), then at
// most two letters or digits of the location ("HNZ", "BHZ00").
constexpr std::size_t kCodeLetters = 3;
constexpr std::size_t kLongestCode = 5;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_alpha(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool is_alnum(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The line with 1-based number `number`.
std::string_view line_at(const std::vector<Record> &lines, int number) {
  return lines[static_cast<std::size_t>(number - 1)].text;
}

// `text` from `from` on, after blanks.
std::string_view skip_blanks(std::string_view text, std::size_t from = 0) {
  text.remove_prefix(std::min(from, text.size()));
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// Line 4: the sample count and the interval as the line writes it.
struct Count {
  std::int64_t npts = 0;
  std::string_view dt_text;
  double dt = 0.0;
};

// The word after "WORD=" (blanks allowed around the sign) at the start of
// `text`, and the text after that word; nothing when `text` starts
// otherwise.
std::optional<std::string_view> after_equals(std::string_view text,
                                             std::string_view word,
                                             std::string_view &rest) {
  text = skip_blanks(text);
  if (!text::starts_with_nocase(text, word)) {
    return std::nullopt;
  }
  text = skip_blanks(text, word.size());
  if (text.empty() || text.front() != '=') {
    return std::nullopt;
  }
  text = skip_blanks(text, 1);
  const std::string_view value = text::first_word(text);
  rest = text.substr(value.size());
  return value;
}

// "NPTS=   7999, DT=   .0050 SEC," or "3930 0.00500 NPTS, DT".
std::optional<Count> read_count(std::string_view line) {
  std::string_view npts_word;
  std::string_view dt_word;
  std::string_view rest;
  if (const auto npts = after_equals(line, peer::kCountWord, rest)) {
    npts_word = *npts;
    rest = skip_blanks(rest);
    if (!rest.empty() && rest.front() == ',') {
      rest.remove_prefix(1);
    }
    const auto dt = after_equals(rest, peer::kIntervalWord, rest);
    if (!dt) {
      return std::nullopt;
    }
    dt_word = *dt;
  } else {
    npts_word = text::first_word(line);
    rest = skip_blanks(line).substr(npts_word.size());
    dt_word = text::first_word(rest);
    rest = skip_blanks(rest).substr(dt_word.size());
    if (!text::starts_with_nocase(skip_blanks(rest), peer::kCountWord)) {
      return std::nullopt;
    }
  }
  const auto npts = text::integer(npts_word);
  const auto dt = text::real(dt_word);
  if (!npts || *npts < 0 || !dt || *dt <= 0.0) {
    return std::nullopt;
  }
  return Count{*npts, dt_word, *dt};
}

bool is_title(std::string_view line) {
  const std::string_view title = text::trim(line);
  return text::equals_nocase(title, peer::kTitle) ||
         text::equals_nocase(title, peer::kOlderTitle);
}

// The last field of line 2, and the one before it when there is one.
struct Description {
  std::string component;
  std::optional<std::string> station;
};

Description read_description(std::string_view line) {
  Description description;
  const std::size_t last = line.rfind(peer::kFieldSeparator);
  if (last == std::string_view::npos) {
    description.component = std::string(text::trim(line));
    return description;
  }
  description.component = std::string(text::trim(line.substr(last + 1)));
  const std::size_t before = last == 0
                                 ? std::string_view::npos
                                 : line.rfind(peer::kFieldSeparator, last - 1);
  if (before != std::string_view::npos) {
    const std::string_view station =
        text::trim(line.substr(before + 1, last - before - 1));
    if (!station.empty()) {
      description.station = std::string(station);
    }
  }
  return description;
}

// Line 3: the quantity it opens with, and the units after "UNITS OF"
// ("G" of "... UNITS OF G. FILTER POINTS: ...").
std::optional<Quantity> line_quantity(std::string_view line) {
  const std::string_view words = text::trim(line);
  if (text::starts_with_nocase(words, peer::kAccelerationWord)) {
    return Quantity::kAcceleration;
  }
  if (text::starts_with_nocase(words, peer::kVelocityWord)) {
    return Quantity::kVelocity;
  }
  if (text::starts_with_nocase(words, peer::kDisplacementWord)) {
    return Quantity::kDisplacement;
  }
  return std::nullopt;
}

std::string line_units(std::string_view line) {
  const std::size_t at = text::find_nocase(line, peer::kUnitsWords);
  if (at == std::string_view::npos) {
    return "";
  }
  std::string_view units =
      text::first_word(line.substr(at + peer::kUnitsWords.size()));
  if (!units.empty() && units.back() == '.') {
    units.remove_suffix(1);
  }
  return std::string(units);
}

// How the values of a series reach the table: as written, or in g,
// multiplied into cm/s²; nothing for units the table cannot be in.
enum class Conversion { kAsWritten, kFromG };

template <std::size_t N>
bool is_one_of(const std::string &units, const std::string_view (&list)[N]) {
  for (const std::string_view each : list) {
    if (units == each) {
      return true;
    }
  }
  return false;
}

std::optional<Conversion> conversion(Quantity quantity,
                                     const std::string &units) {
  const std::string lower = text::lower(units);
  switch (quantity) {
  case Quantity::kAcceleration:
    if (text::equals_nocase(units, peer::kGravityUnits)) {
      return Conversion::kFromG;
    }
    return is_one_of(lower, kAccelerationUnits)
               ? std::optional(Conversion::kAsWritten)
               : std::nullopt;
  case Quantity::kVelocity:
    return is_one_of(lower, kVelocityUnits)
               ? std::optional(Conversion::kAsWritten)
               : std::nullopt;
  case Quantity::kDisplacement:
    break;
  }
  return is_one_of(lower, kDisplacementUnits)
             ? std::optional(Conversion::kAsWritten)
             : std::nullopt;
}

// `source` without a PEER extension, in any letter case.
std::string merge_key(const std::string &source) {
  for (const std::string_view extension :
       {peer::kAccelerationExtension, peer::kVelocityExtension,
        peer::kDisplacementExtension}) {
    if (source.size() > extension.size() &&
        text::equals_nocase(
            std::string_view(source).substr(source.size() - extension.size()),
            extension)) {
      return source.substr(0, source.size() - extension.size());
    }
  }
  return source;
}

// "component 67: ", how the reader's refusals name the channel: the record
// has not numbered it yet.
std::string named(const Channel &channel) {
  return channel.orientation.empty()
             ? std::string("component (line 2 names none): ")
             : "component " + channel.orientation + ": ";
}

// Reads the values from line 5 on into a series of `quantity`: each field
// of 15 columns holds a number or blanks.
Series read_values(const std::vector<Record> &lines, const Channel &channel,
                   const Count &count, Quantity quantity,
                   const std::string &units, Conversion how) {
  ComponentFile component(line_at(lines, peer::kDescriptionLine), count.npts,
                          count.dt_text, line_at(lines, peer::kQuantityLine));
  for (auto index = static_cast<std::size_t>(peer::kFirstValueLine - 1);
       index < lines.size(); ++index) {
    const std::string_view line = lines[index].text;
    for (std::size_t column = 0; column < line.size();
         column += kValueColumns) {
      const std::string_view field =
          text::trim(line.substr(column, kValueColumns));
      if (field.empty()) {
        continue;
      }
      const auto value = text::decimal(field);
      if (!value) {
        throw RecordError(named(channel) + "line " + std::to_string(index + 1) +
                          ", columns " + std::to_string(column + 1) + "-" +
                          std::to_string(column + kValueColumns) + ": \"" +
                          std::string(field) + "\" is not a number");
      }
      if (how == Conversion::kFromG) {
        component.add(*value * peer::kStandardGravity);
      } else {
        component.add(field);
      }
    }
  }
  Series series;
  series.nt = count.npts;
  series.values = component.values();
  series.units = units;
  const std::string counts =
      "line 4 gives NPTS " + std::to_string(count.npts) +
      ", but the file holds " + std::to_string(series.values) + " " +
      quantity_name(quantity) + (series.values == 1 ? " value" : " values");
  if (series.values < series.nt) {
    throw RecordError(named(channel) + "cut short: " + counts +
                      "; download the record again");
  }
  if (series.values > series.nt) {
    throw RecordError(named(channel) + counts + ", more than it states");
  }
  series.component = component.take();
  return series;
}

} // namespace

bool is_peer_nga(std::string_view bytes) {
  // The header's lines only: the values need not be cut into lines.
  std::size_t end = 0;
  for (int line = 0; line < peer::kCountLine && end < bytes.size(); ++line) {
    end = std::min(bytes.find('\n', end), bytes.size() - 1) + 1;
  }
  const std::vector<Record> lines = text::records(bytes.substr(0, end));
  return lines.size() >= static_cast<std::size_t>(peer::kCountLine) &&
         is_title(line_at(lines, peer::kTitleLine)) &&
         read_count(line_at(lines, peer::kCountLine)).has_value();
}

Channels read_peer_nga(std::string_view bytes, const std::string &source,
                       Quantity wanted) {
  const std::vector<Record> lines = text::records(bytes);
  if (lines.size() < static_cast<std::size_t>(peer::kCountLine) ||
      !is_title(line_at(lines, peer::kTitleLine))) {
    throw RecordError(
        "not a PEER NGA file: line 1 is not the database's title");
  }
  const auto count = read_count(line_at(lines, peer::kCountLine));
  if (!count) {
    throw RecordError("not a PEER NGA file: line 4 gives no NPTS and DT");
  }
  Channel channel;
  channel.source = source;
  channel.merge_key = merge_key(source);
  Description description =
      read_description(line_at(lines, peer::kDescriptionLine));
  channel.orientation = std::move(description.component);
  channel.vertical = is_vertical(channel.orientation);
  channel.station.name = std::move(description.station);
  channel.dt_text = std::string(count->dt_text);
  channel.dt = count->dt;

  const std::string_view quantity_line = line_at(lines, peer::kQuantityLine);
  const auto quantity = line_quantity(quantity_line);
  if (!quantity) {
    throw RecordError(named(channel) +
                      "line 3 names no acceleration, velocity or "
                      "displacement: \"" +
                      std::string(text::trim(quantity_line)) + "\"");
  }
  if (*quantity != wanted) {
    // The file holds another quantity of the channel: it joins the files
    // that hold the one wanted, if any.
    return {std::move(channel)};
  }
  const std::string units = line_units(quantity_line);
  const auto how = conversion(*quantity, units);
  if (!how) {
    const std::string readable =
        std::string(*quantity == Quantity::kAcceleration ? "g or " : "") +
        table_units(*quantity);
    throw RecordError(
        named(channel) +
        (units.empty()
             ? "line 3 gives no units for the " +
                   std::string(quantity_name(*quantity)) +
                   "; cdmg2csv-v2 reads it in " + readable
             : "line 3 gives the " + std::string(quantity_name(*quantity)) +
                   " in " + units + "; cdmg2csv-v2 reads it in " + readable));
  }
  channel.of(*quantity) =
      read_values(lines, channel, *count, *quantity, units, *how);
  return {std::move(channel)};
}

bool is_vertical(std::string_view component) {
  for (const std::string_view vertical : peer::kVerticalComponents) {
    if (text::equals_nocase(component, vertical)) {
      return true;
    }
  }
  if (component.size() < kCodeLetters || component.size() > kLongestCode) {
    return false;
  }
  for (std::size_t i = 0; i < component.size(); ++i) {
    if (i < kCodeLetters ? !is_alpha(component[i]) : !is_alnum(component[i])) {
      return false;
    }
  }
  return (component[kCodeLetters - 1] | ' ') == 'z';
}

} // namespace peer_nga

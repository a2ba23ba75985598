// The CSMIP V2 reader: cuts a V2 file into its channels at their "/&"
// records and reads each channel's header.
#include "formats/csmip_v2.hpp"

#include "component_file.hpp"
#include "formats/csmip_v2_layout.hpp"
#include "record_error.hpp"
#include "text.hpp"
#include "text_filters.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

namespace csmip_v2 {
namespace {

namespace v2 = csmip_v2_layout;

using text::Record;

// The records of one channel: a view into the records of the whole file.
class ChannelRecords {
public:
  ChannelRecords(const std::vector<Record> &all, std::size_t first,
                 std::size_t end)
      : first_(all.data() + first), size_(end - first) {}
  std::size_t size() const { return size_; }
  const Record &operator[](std::size_t index) const { return first_[index]; }
  const Record &front() const { return first_[0]; }
  const Record &back() const { return first_[size_ - 1]; }

private:
  const Record *first_;
  std::size_t size_;
};

constexpr std::string_view kAccelerogram = "accelerogram";
constexpr std::string_view kEquals = "=";
constexpr std::string_view kAt = " at ";

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A record of blanks alone, or empty.
bool is_blank_record(std::string_view record) {
  return text::trim(record).empty();
}

// Whether `bytes` from `from` on hold only what may pad a file after its
// last channel: Ctrl-Z bytes, blanks, carriage returns and line ends.
bool is_padding(std::string_view bytes) {
  for (const char c : bytes) {
    if (c != v2::kPadding && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      return false;
    }
  }
  return true;
}

bool ends_channel(std::string_view record) {
  return record.substr(0, layout::kEndOfChannel.size()) ==
         layout::kEndOfChannel;
}

// "Chan  1:" in `record` from `from` on: the channel number and where the
// text after the colon starts.
struct ChannelMark {
  int number = 0;
  std::size_t after = 0;
};

std::optional<ChannelMark> channel_mark(std::string_view record,
                                        std::size_t from = 0) {
  for (std::size_t at = text::find_nocase(record, v2::kChannelWord, from);
       at != std::string_view::npos;
       at = text::find_nocase(record, v2::kChannelWord, at + 1)) {
    std::size_t i = at + v2::kChannelWord.size();
    while (i < record.size() && is_blank(record[i])) {
      ++i;
    }
    const std::size_t digits = i;
    while (i < record.size() && is_digit(record[i])) {
      ++i;
    }
    if (i == digits || i - digits > 6) {
      continue;
    }
    const std::size_t end_digits = i;
    while (i < record.size() && is_blank(record[i])) {
      ++i;
    }
    if (i < record.size() && record[i] == ':') {
      return ChannelMark{
          std::stoi(std::string(record.substr(digits, end_digits - digits))),
          i + 1};
    }
  }
  return std::nullopt;
}

// The orientation after "Chan N:": up to two blanks in a row or the end.
std::string orientation_after(std::string_view record, std::size_t after) {
  std::string_view rest = record.substr(after);
  while (!rest.empty() && is_blank(rest.front())) {
    rest.remove_prefix(1);
  }
  const std::size_t gap = rest.find("  ");
  return std::string(text::trim(rest.substr(0, gap)));
}

// The recorder of the identifier after "accelerogram" on record 1:
// "89486-V3128-22354.02" is station 89486, recorder V3128, event 22354.02.
std::string recorder_of(std::string_view title) {
  const std::size_t word = text::find_nocase(title, kAccelerogram);
  if (word == std::string_view::npos) {
    return "";
  }
  const std::string_view id =
      text::first_word(title.substr(word + kAccelerogram.size()));
  const std::size_t first = id.find('-');
  const std::size_t second =
      first == std::string_view::npos ? first : id.find('-', first + 1);
  if (second == std::string_view::npos || second == first + 1) {
    return "";
  }
  return std::string(id.substr(first + 1, second - first - 1));
}

// The number after `words` on `record` ("(Sta Chn: 24)"), if there.
std::optional<int> number_after(std::string_view record,
                                std::string_view words) {
  const std::size_t at = text::find_nocase(record, words);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = record.substr(at + words.size());
  while (!rest.empty() && is_blank(rest.front())) {
    rest.remove_prefix(1);
  }
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 7 && is_digit(rest[digits])) {
    ++digits;
  }
  if (digits == 0) {
    return std::nullopt;
  }
  return std::stoi(std::string(rest.substr(0, digits)));
}

// "Peak acceleration =  -388.166    cm/sec/sec  at   35.020   sec.": the
// peak, its time, and the units between them.
struct PeakRecord {
  HeaderPeak peak;
  std::string units;
};

std::optional<PeakRecord> peak_record(std::string_view record) {
  if (!text::starts_with_nocase(text::trim(record), v2::kPeakWord)) {
    return std::nullopt;
  }
  const std::size_t equals = record.find(kEquals);
  if (equals == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest = record.substr(equals + 1);
  const std::string_view value_word = text::first_word(rest);
  const std::size_t at = text::find_nocase(rest, kAt);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t value_end =
      rest.find(value_word) + value_word.size();
  const auto value = text::real(value_word);
  const auto time = text::real(text::first_word(rest.substr(at + kAt.size())));
  if (!value || !time || value_end > at) {
    return std::nullopt;
  }
  return PeakRecord{HeaderPeak{*value, *time},
                    std::string(text::trim(rest.substr(value_end, at - value_end)))};
}

// What a byte is to the scans of a block of samples.
enum ByteClass : unsigned char {
  kOrdinary = 0,
  kSeparator = 1, // ends a value: blank, tab, comma, line end
  kSign = 2,
  kWordLetter = 4, // a letter that no number holds: not E or D
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (const char separator : {' ', '\t', ',', '\n', '\r'}) {
    classes[static_cast<unsigned char>(separator)] = kSeparator;
  }
  classes['+'] = kSign;
  classes['-'] = kSign;
  for (unsigned char letter = 'a'; letter <= 'z'; ++letter) {
    if (letter != 'e' && letter != 'd') {
      classes[letter] = kWordLetter;
      classes[letter - 'a' + 'A'] = kWordLetter;
    }
  }
  return classes;
}();

unsigned char byte_class(char c) {
  return kByteClasses[static_cast<unsigned char>(c)];
}

// Whether a record after the samples starts another block: the caption of
// the velocities or displacements holds words, while samples hold only
// digits, signs, points and exponent letters.
bool is_caption(std::string_view record) {
  for (const char c : record) {
    if (byte_class(c) == kWordLetter) {
      return true;
    }
  }
  return false;
}

// Calls `take` with each value `samples` holds, as cdmg2csv reads them:
// separated by blanks, tabs, commas and line ends, and a sign that touches
// the value before it starting a new one. Only a word with a sign inside
// it can hold more than one value; the converter's own filter parts such a
// word.
template <typename Take> void for_each_value(std::string_view samples, Take take) {
  std::size_t at = 0;
  std::string parted;
  while (at < samples.size()) {
    if (byte_class(samples[at]) == kSeparator) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    bool inner_sign = false;
    for (unsigned char kind = 0;
         end < samples.size() &&
         (kind = byte_class(samples[end])) != kSeparator;
         ++end) {
      inner_sign = inner_sign || kind == kSign;
    }
    const std::string_view word = samples.substr(at, end - at);
    at = end;
    if (!inner_sign) {
      take(word);
      continue;
    }
    parted.clear();
    TouchingValueFilter filter;
    filter.filter(word, parted);
    filter.finish(parted);
    for (std::size_t from = 0; from < parted.size();) {
      const std::size_t blank = std::min(parted.find(' ', from), parted.size());
      take(std::string_view(parted).substr(from, blank - from));
      from = blank + 1;
    }
  }
}

std::int64_t count_values(std::string_view samples) {
  std::int64_t count = 0;
  for_each_value(samples, [&](std::string_view) { ++count; });
  return count;
}

// The record with 1-based number `number` of a channel.
const Record &record_at(const ChannelRecords &records, int number) {
  return records[static_cast<std::size_t>(number - 1)];
}

// What records 5, 6 and 7 say of the station: "Start time: 12/20/22,
// 10:34: 1.0 UTC", "Station No. 89486   40.585N, 124.146W" and its name.
Station read_station(const ChannelRecords &records) {
  Station station;
  const std::string_view start = record_at(records, v2::kStartTimeRecord).text;
  const std::size_t time = text::find_nocase(start, v2::kStartTimeWords);
  if (time != std::string_view::npos) {
    const std::string_view value =
        text::trim(start.substr(time + v2::kStartTimeWords.size()));
    if (!value.empty()) {
      station.start_time = std::string(value);
    }
  }
  const std::string_view line = record_at(records, v2::kStationRecord).text;
  const std::size_t number = text::find_nocase(line, v2::kStationWords);
  if (number != std::string_view::npos) {
    std::string_view rest = line.substr(number + v2::kStationWords.size());
    const std::string_view code = text::first_word(rest);
    if (!code.empty()) {
      station.code = std::string(code);
    }
    rest = text::trim(rest);
    rest.remove_prefix(code.size());
    // "40.585N, 124.146W": degrees with their hemisphere.
    const auto degrees = [](std::string_view word, char positive,
                            char negative) -> std::optional<double> {
      if (word.size() < 2) {
        return std::nullopt;
      }
      const char hemisphere = static_cast<char>(word.back() & ~' ');
      const auto value = text::real(word.substr(0, word.size() - 1));
      if (!value || (hemisphere != positive && hemisphere != negative)) {
        return std::nullopt;
      }
      return hemisphere == positive ? *value : -*value;
    };
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      station.latitude = degrees(text::trim(rest.substr(0, comma)), 'N', 'S');
      station.longitude =
          degrees(text::first_word(rest.substr(comma + 1)), 'E', 'W');
    }
  }
  const std::string_view name =
      text::trim(record_at(records, v2::kStationNameRecord).text);
  if (!name.empty()) {
    station.name = std::string(name);
  }
  return station;
}

// The quantity a caption after the accelerations introduces: "2005 points
// of veloc data ..." or "... of displ data ...".
std::optional<Quantity> caption_quantity(std::string_view caption) {
  if (text::find_nocase(caption, "veloc") != std::string_view::npos) {
    return Quantity::kVelocity;
  }
  if (text::find_nocase(caption, "displ") != std::string_view::npos) {
    return Quantity::kDisplacement;
  }
  return std::nullopt;
}

// The record after the block of samples that starts at record `first`
// (0-based): the next caption, the "/&" record or the end.
std::size_t block_end(const ChannelRecords &records, std::size_t first) {
  std::size_t end = first;
  while (end < records.size() && !ends_channel(records[end].text) &&
         !is_caption(records[end].text)) {
    ++end;
  }
  return end;
}

// The bytes of records [first, end).
std::string_view block_bytes(std::string_view bytes,
                             const ChannelRecords &records,
                             std::size_t first, std::size_t end) {
  const std::size_t begin =
      first < records.size() ? records[first].begin : records.back().next;
  const std::size_t stop =
      end < records.size() ? records[end].begin : records.back().next;
  return bytes.substr(begin, stop - begin);
}

// The velocities or displacements after `caption` (0-based record), as a
// component of their own: the channel's title and interval, the block's
// count (from its caption, else record 16's) and its values as written.
Series later_series(std::string_view bytes, const ChannelRecords &records,
                    std::size_t caption, std::size_t end,
                    const Channel &channel, std::int64_t header_nt,
                    int peak_record_number) {
  const std::string_view samples = block_bytes(bytes, records, caption + 1, end);
  Series series;
  const auto stated = text::integer(text::first_word(records[caption].text));
  series.nt = stated ? *stated : header_nt;
  ComponentFile component(record_at(records, v2::kTitleRecord).text, series.nt,
                          channel.dt_text, records[caption].text);
  for_each_value(samples, [&](std::string_view value) { component.add(value); });
  series.values = component.values();
  series.component = component.take();
  if (const auto peak =
          peak_record(record_at(records, peak_record_number).text)) {
    series.peak = peak->peak;
    series.units = peak->units;
  }
  return series;
}

// Reads the header of the channel made of `records` of `bytes`, and the
// block of the quantity `wanted`.
Channel read_channel(std::string_view bytes, const ChannelRecords &records,
                     const std::string &source, Quantity wanted) {
  Channel channel;
  channel.source = source;
  const std::string_view title = record_at(records, v2::kTitleRecord).text;
  const auto mark = channel_mark(title);
  if (!mark) {
    throw RecordError("not a V2 file: record 1 of a channel names no channel");
  }
  channel.recorder_channel = mark->number;
  channel.station_number = mark->number;
  channel.orientation = orientation_after(title, mark->after);
  channel.recorder = recorder_of(title);

  const auto count = static_cast<int>(records.size());
  if (count >= v2::kChannelRecord) {
    const std::string_view line = record_at(records, v2::kChannelRecord).text;
    if (const auto station = number_after(line, v2::kStationChannelWords)) {
      channel.station_number = *station;
    }
    const std::size_t location = text::find_nocase(line, v2::kLocationWord);
    if (location != std::string_view::npos) {
      channel.location = std::string(
          text::trim(line.substr(location + v2::kLocationWord.size())));
    }
  }
  channel.vertical = is_vertical(channel.orientation);
  if (count < v2::kCaptionRecord) {
    throw RecordError(describe(channel) + ": the channel ends at record " +
                      std::to_string(count) +
                      ", before its samples (record 46)");
  }
  channel.station = read_station(records);

  const auto nt = text::integer(
      text::first_word(record_at(records, v2::kCountRecord).text));
  if (!nt) {
    throw RecordError(describe(channel) +
                      ": record 16 gives no sample count");
  }
  std::string_view interval =
      text::trim(record_at(records, v2::kIntervalRecord).text);
  if (text::starts_with_nocase(interval, layout::kIntervalWords)) {
    interval.remove_prefix(layout::kIntervalWords.size());
  }
  const std::string_view dt_word = text::first_word(interval);
  const auto dt = text::real(dt_word);
  if (!dt || *dt <= 0.0) {
    throw RecordError(describe(channel) + ": record 17 gives no interval");
  }
  channel.dt_text = std::string(dt_word);
  channel.dt = *dt;

  // The accelerations, from the record after the caption to the next
  // caption or the "/&" record: the channel's own records up to there are
  // the component, as they stand.
  const auto first = static_cast<std::size_t>(v2::kCaptionRecord);
  std::size_t end = block_end(records, first);
  if (wanted == Quantity::kAcceleration) {
    Series accelerations;
    accelerations.nt = *nt;
    accelerations.values =
        count_values(block_bytes(bytes, records, first, end));
    const std::size_t channel_begin = records.front().begin;
    const std::size_t samples_end =
        end < records.size() ? records[end].begin : records.back().next;
    accelerations.component =
        std::string(bytes.substr(channel_begin, samples_end - channel_begin));
    if (const auto peak = peak_record(
            record_at(records, v2::kPeakAccelerationRecord).text)) {
      accelerations.peak = peak->peak;
      accelerations.units = peak->units;
    }
    channel.of(Quantity::kAcceleration) = std::move(accelerations);
    return channel;
  }

  // The velocity and displacement blocks follow, each after its own
  // caption.
  while (end < records.size() && !ends_channel(records[end].text)) {
    const std::size_t caption = end;
    end = block_end(records, caption + 1);
    if (caption_quantity(records[caption].text) == wanted) {
      channel.of(wanted) = later_series(
          bytes, records, caption, end, channel, *nt,
          wanted == Quantity::kVelocity ? v2::kPeakVelocityRecord
                                        : v2::kPeakDisplacementRecord);
      break;
    }
  }
  return channel;
}

} // namespace

bool is_csmip_v2(std::string_view bytes) {
  const std::string_view first = text::first_nonblank_record(bytes);
  return text::find_nocase(first, kAccelerogram) != std::string_view::npos ||
         channel_mark(first).has_value();
}

Channels read_csmip_v2(std::string_view bytes, const std::string &source,
                       Quantity wanted) {
  const std::vector<Record> all = text::records(bytes);
  Channels channels;
  std::size_t at = 0;
  while (at < all.size()) {
    // Blank records between channels belong to none; after the last
    // channel, Ctrl-Z padding and blanks end the file.
    if (is_blank_record(all[at].text)) {
      ++at;
      continue;
    }
    if (!channels.empty() && is_padding(bytes.substr(all[at].begin))) {
      break;
    }
    std::size_t end = at;
    while (end < all.size() && !ends_channel(all[end].text)) {
      ++end;
    }
    const ChannelRecords records(all, at, end < all.size() ? end + 1 : end);
    if (end == all.size()) {
      const auto mark = channel_mark(records.front().text);
      if (!mark) {
        throw RecordError(
            "not a V2 file: record 1 of a channel names no channel");
      }
      throw RecordError("not a complete V2 file: channel " +
                        std::to_string(mark->number) +
                        " ends without its /& record");
    }
    channels.push_back(read_channel(bytes, records, source, wanted));
    at = end + 1;
  }
  if (channels.empty()) {
    throw RecordError("not a V2 file: no channel in it");
  }
  return channels;
}

bool is_vertical(std::string_view orientation) {
  const std::string name = text::lower(orientation);
  for (const std::string_view vertical : {"up", "down", "vert", "vertical", "z"}) {
    if (name == vertical ||
        (name.size() > vertical.size() &&
         std::string_view(name).substr(0, vertical.size() + 1) ==
             std::string(vertical) + " ")) {
      return true;
    }
  }
  return false;
}

} // namespace csmip_v2

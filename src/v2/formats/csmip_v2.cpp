// The CSMIP V2 reader: cuts a V2 file into its channels at their "/&"
// records and reads each channel's header.
#include "formats/csmip_v2.hpp"

#include "formats/csmip_v2_layout.hpp"
#include "record_error.hpp"
#include "text.hpp"
#include "text_filters.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace csmip_v2 {
namespace {

namespace v2 = csmip_v2_layout;

using text::Record;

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

// Whether a record after the samples starts another block: the caption of
// the velocities or displacements holds words, while samples hold only
// digits, signs, points and exponent letters.
bool is_caption(std::string_view record) {
  for (const char c : record) {
    const char letter = static_cast<char>(c | ' '); // lower case, for letters
    if (letter >= 'a' && letter <= 'z' && letter != 'e' && letter != 'd') {
      return true;
    }
  }
  return false;
}

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
}

// The values `samples` holds, as cdmg2csv reads them: separated by blanks,
// tabs, commas and line ends, and a sign that touches the value before it
// starting a new one. Only a word with a sign inside it can hold more than
// one value; the converter's own filter parts such a word.
std::int64_t count_values(std::string_view samples) {
  std::int64_t count = 0;
  std::size_t at = 0;
  std::string parted;
  while (at < samples.size()) {
    if (is_separator(samples[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    bool inner_sign = false;
    while (end < samples.size() && !is_separator(samples[end])) {
      inner_sign = inner_sign ||
                   (end > at && (samples[end] == '-' || samples[end] == '+'));
      ++end;
    }
    ++count;
    if (inner_sign) {
      parted.clear();
      TouchingValueFilter filter;
      filter.filter(samples.substr(at, end - at), parted);
      filter.finish(parted);
      count += static_cast<std::int64_t>(
          std::count(parted.begin(), parted.end(), ' '));
    }
    at = end;
  }
  return count;
}

// The record with 1-based number `number` of a channel.
const Record &record_at(const std::vector<Record> &records, int number) {
  return records[static_cast<std::size_t>(number - 1)];
}

// Reads the header and sample block of the channel made of `records` of
// `bytes`; `index` counts the channels of the file from 1.
Channel read_channel(std::string_view bytes, const std::vector<Record> &records,
                     const std::string &source) {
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
  const auto ends_before = [&](int record) {
    return RecordError(describe(channel) + ": the channel ends at record " +
                       std::to_string(count) + ", before its " +
                       (record == v2::kCaptionRecord ? "samples" : "header") +
                       " (record " + std::to_string(record) + ")");
  };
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
    throw ends_before(count < v2::kIntervalRecord ? v2::kIntervalRecord
                                                  : v2::kCaptionRecord);
  }
  const auto nt = text::integer(
      text::first_word(record_at(records, v2::kCountRecord).text));
  if (!nt) {
    throw RecordError(describe(channel) +
                      ": record 16 gives no sample count");
  }
  channel.nt = *nt;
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
  if (const auto peak =
          peak_record(record_at(records, v2::kPeakAccelerationRecord).text)) {
    channel.peak = peak->peak;
    channel.units = peak->units;
  }

  // The accelerations: from the record after the caption to the next
  // caption or the "/&" record.
  const auto first = static_cast<std::size_t>(v2::kCaptionRecord);
  std::size_t end = first;
  while (end < records.size() && !ends_channel(records[end].text) &&
         !is_caption(records[end].text)) {
    ++end;
  }
  const std::size_t samples_begin =
      first < records.size() ? records[first].begin : records.back().next;
  const std::size_t samples_end =
      end < records.size() ? records[end].begin : records.back().next;
  channel.values =
      count_values(bytes.substr(samples_begin, samples_end - samples_begin));
  const std::size_t channel_begin = records.front().begin;
  channel.component =
      std::string(bytes.substr(channel_begin, samples_end - channel_begin));
  return channel;
}

} // namespace

bool is_csmip_v2(std::string_view bytes) {
  for (const Record &record : text::records(bytes)) {
    if (is_blank_record(record.text)) {
      continue;
    }
    return text::find_nocase(record.text, kAccelerogram) !=
               std::string_view::npos ||
           channel_mark(record.text).has_value();
  }
  return false;
}

Channels read_csmip_v2(std::string_view bytes, const std::string &source) {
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
    const std::vector<Record> records(all.begin() + static_cast<std::ptrdiff_t>(at),
                                      all.begin() + static_cast<std::ptrdiff_t>(
                                          end < all.size() ? end + 1 : end));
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
    channels.push_back(read_channel(bytes, records, source));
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

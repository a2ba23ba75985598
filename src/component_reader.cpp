// Reads one component file through the run-time: the title, nt and dt, the
// caption and the samples, from the working copy of the file.
#include "component_reader.hpp"

#include "fatal.hpp"
#include "number_format.hpp"
#include "private_copy.hpp"
#include "record_layout.hpp"
#include "text_filters.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Enough of a header record to find what opens it: the count, or the words
// before the interval.
constexpr std::size_t kRecordPeek = 4096;
// Shown for a control character in a title or caption on a terminal.
constexpr char kShownControl = '?';
constexpr unsigned char kDelete = 0x7F;

// What the reads before the samples reach: the title and the records
// passed over to the count, the reads of nt and dt, the records passed
// over to the caption and the caption.
constexpr HeaderReads kHeaderReads{
    layout::kTitleRecord + layout::kRecordsBeforeCount,
    layout::kHeaderValueReads, layout::kRecordsBeforeCaption + 1};

void skip_records(int count) {
  for (int record = 0; record < count; ++record) {
    fio::skip_record(fio::kDataUnit);
  }
}

// Prints a title or caption record as it stands; on a terminal, control
// characters show as '?', so that a file cannot send escape sequences.
void echo(const fio::Text &line) {
  std::string text(line.data(), line.size());
  if (fio::console_is_terminal()) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) {
          const auto byte = static_cast<unsigned char>(c);
          return byte < ' ' || byte == kDelete;
        },
        kShownControl);
  }
  fio::print_record({text});
}

// The digits of the first value on `record`, a list-directed integer
// written as plain digits (with a sign, after a repeat count `r*`), in the
// console's integer form; empty when it is written otherwise.
std::string written_integer(std::string_view record) {
  const std::size_t start = record.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return {};
  }
  std::string_view value = record.substr(start);
  value = value.substr(0, value.find_first_of(" \t,/"));
  const std::size_t repeat = value.rfind('*');
  if (repeat != std::string_view::npos) {
    value.remove_prefix(repeat + 1);
  }
  const bool negative = !value.empty() && value.front() == '-';
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    value.remove_prefix(1);
  }
  if (value.empty() ||
      value.find_first_not_of("0123456789") != std::string_view::npos) {
    return {};
  }
  const std::size_t first = std::min(value.find_first_not_of('0'),
                                     value.size() - 1); // "000" is 0
  return (negative ? "-" : "") + std::string(value.substr(first));
}

// The sample count as read, in the console's integer form. A value beyond
// the 32-bit range, which the run-time wraps, is shown as the count record
// `record` writes it; one in a form other than plain digits (`3+9`) as the
// value read.
std::string count_text(std::int32_t nt, double as_read,
                       std::string_view record) {
  if (as_read == nt) {
    return std::to_string(nt);
  }
  std::string written = written_integer(record);
  if (!written.empty()) {
    return written;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", as_read);
  return text;
}

// Blanks the words that may open the interval record, so that the interval
// is read as the first value after them.
void blank_interval_words(int descriptor, std::string_view name) {
  const std::int64_t record = fio::hand_back_read_ahead(fio::kDataUnit);
  const std::size_t words =
      interval_words_end(peek_record(descriptor, record, kRecordPeek, name));
  if (words > 0) {
    blank_bytes(descriptor, record, words, name);
  }
}

// Parts touching sample values from here on, so that list input reads each
// one whole with its sign, as far as the reads of `samples` values, eight a
// read, can reach.
void part_touching_samples(int descriptor, std::int32_t samples,
                           std::string_view name) {
  const std::int64_t start = fio::hand_back_read_ahead(fio::kDataUnit);
  part_touching_values(descriptor, start, samples, layout::kSamplesPerRecord,
                       name);
}

} // namespace

std::string capacity_refusal(const std::string &nt) {
  return "nt = " + nt + " is more than the " +
         std::to_string(kSeriesCapacity) + " samples a series holds";
}

void read_component(const fio::Text &name, Series &series, std::int32_t &nt,
                    float &dt) {
  const std::string_view file = fio::trimmed(name);
  const int descriptor =
      fio::open_component(fio::kDataUnit, name, kHeaderReads);

  fio::Text line{};
  fio::read_text(fio::kDataUnit, line);
  echo(line);

  skip_records(layout::kRecordsBeforeCount);
  const std::int64_t count_record = fio::hand_back_read_ahead(fio::kDataUnit);
  const double count = fio::read_integer(fio::kDataUnit, nt);
  const std::string shown_count = count_text(
      nt, count, peek_record(descriptor, count_record, kRecordPeek, file));
  blank_interval_words(descriptor, file);
  fio::read_reals(fio::kDataUnit, &dt, 1);
  fio::print_record(
      {" dt & nt=", list_directed_real(dt), std::string(" ") + shown_count});
  if (count > kSeriesCapacity) {
    fatal(std::string(file) + ": " + capacity_refusal(shown_count));
  }

  skip_records(layout::kRecordsBeforeCaption);
  fio::read_text(fio::kDataUnit, line);
  echo(line);

  // Whole records of eight samples, then the last one to seven samples in
  // one read of their own.
  const std::int32_t samples = std::max(nt, 0);
  part_touching_samples(descriptor, samples, file);
  series.assign(static_cast<std::size_t>(samples), 0.0F);
  const std::int32_t full_records = samples / layout::kSamplesPerRecord;
  float *next = series.data();
  for (std::int32_t record = 0; record < full_records; ++record) {
    fio::read_reals(fio::kDataUnit, next, layout::kSamplesPerRecord);
    next += layout::kSamplesPerRecord;
  }
  const std::int32_t rest = samples % layout::kSamplesPerRecord;
  if (rest > 0) {
    fio::read_reals(fio::kDataUnit, next, rest);
  }

  fio::close(fio::kDataUnit);
}

// Writes component files in the CDMG layout for the end-to-end tests, and
// works out the console text and table rows cdmg2csv must produce for them.
#include "accelerogram.hpp"

#include "record_layout.hpp"
#include "scratch_directory.hpp"

#include <cstdio>

namespace {

// echoed cuts a record to this many characters or pads it with blanks to it, so each echoed line
// is one blank, 80 characters and a line end: 82 bytes.
constexpr std::size_t kEchoWidth = 80;
// component follows the acceleration records with a velocity caption and 16 of these values.
constexpr double kVelocity = 9999.0; // values no table row may show

std::string header_record(int number) {
  return "header record " + std::to_string(number) + " (text, never a value)";
}

} // namespace

const std::string kOpening =
    " Program for Reading CDMG-TYpe Strong Motion Data\n"
    "\n"
    " Enter 1st File Name of 3 Components\n"
    " Enter 2nd File Name of 3 Components\n"
    " Enter 3rd File Name of 3 Components\n";

const std::string kOutputPrompt =
    "\n"
    " Enter Output Acceleration File Name (CSV format)\n";

// Builds the records in file order: title, filler, any before_count records, the count, the
// interval, any after_interval records, more filler, the caption and the data. Each record then
// gets line_end, so "\r\n" makes a file of CRLF records.
std::string Component::text(const std::string &line_end) const {
  std::vector<std::string> records = {title};
  for (int r = 0; r < layout::kRecordsBeforeCount; ++r) {
    records.push_back(header_record(layout::kTitleRecord + 1 + r));
  }
  records.insert(records.end(), before_count.begin(), before_count.end());
  records.push_back(count);
  records.push_back(interval);
  records.insert(records.end(), after_interval.begin(), after_interval.end());
  for (int r = 0; r < layout::kRecordsBeforeCaption; ++r) {
    records.push_back(header_record(layout::kIntervalRecord + 1 + r));
  }
  records.push_back(caption);
  records.insert(records.end(), data.begin(), data.end());
  // records_kept only shortens the file, to end it early; a value at or beyond the record count
  // keeps every record.
  if (records_kept && *records_kept < records.size()) {
    records.resize(*records_kept);
  }
  std::string text;
  for (const std::string &record : records) {
    text += record + line_end;
  }
  return text;
}

std::vector<std::string> data_records(const std::vector<double> &values,
                                      std::size_t per_record) {
  std::vector<std::string> records;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A new record starts at every per_record-th value: 17 values at 8 per record give records of
    // 8, 8 and 1 fields, and no values give no records.
    if (i % per_record == 0) {
      records.emplace_back();
    }
    char field[64];
    // Each field is right-aligned in ten characters with three decimals, so 12.5 becomes "
    // 12.500" and -500 becomes "  -500.000".
    std::snprintf(field, sizeof field, "%10.3f", values[i]);
    records.back() += field;
  }
  return records;
}

Component component(int nt, const std::string &dt,
                    const std::vector<double> &samples) {
  Component c;
  // The count and caption carry nt as given, not samples.size(), so a test can state a count that
  // the data does not match.
  c.count = std::to_string(nt) + " samples of acceleration";
  c.interval = dt + " sec between samples";
  c.caption = std::to_string(nt) + " points of accel data";
  c.data = data_records(samples);
  c.data.push_back(std::to_string(nt) + " points of veloc data");
  const std::vector<std::string> velocity =
      data_records(std::vector<double>(16, kVelocity));
  c.data.insert(c.data.end(), velocity.begin(), velocity.end());
  return c;
}

void put_accelerogram(const ScratchDirectory &directory, const Component &first,
                      const Component &second, const Component &third,
                      const std::string &line_end) {
  directory.put(kFirstFile, first.text(line_end));
  directory.put(kSecondFile, second.text(line_end));
  directory.put(kThirdFile, third.text(line_end));
}

void put_equal_components(const ScratchDirectory &directory,
                          const Component &each, const std::string &line_end) {
  put_accelerogram(directory, each, each, each, line_end);
}

std::string echoed(const std::string &record) {
  std::string text = record.substr(0, kEchoWidth);
  text.resize(kEchoWidth, ' ');
  return " " + text + "\n";
}

std::string echo(const Component &component, const std::string &dt, int nt) {
  // A negative dt fills the blank a sign would take: "0.005" shows as " 0.005" and "-0.005" as
  // "-0.005".
  const std::string sign_slot = dt.front() == '-' ? "" : " ";
  return echoed(component.title) + "  dt & nt= " + sign_slot + dt + " " +
         std::to_string(nt) + "\n" + echoed(component.caption);
}

std::string transcript(const Component &each, const std::string &dt, int nt) {
  const std::string one = echo(each, dt, nt);
  return kOpening + one + one + one + kOutputPrompt;
}

std::string row(double time, double x, double y, double z) {
  char text[128];
  std::snprintf(text, sizeof text, "%7.3f,%10.3f,%10.3f,%10.3f\n", time, x, y,
                z);
  return text;
}

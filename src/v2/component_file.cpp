// Writes a series as a component file in the layout cdmg2csv reads.
#include "component_file.hpp"

#include "computed_text.hpp"
#include "record_layout.hpp"

namespace {

// A header record that is never read as a value: its number, in words.
void filler(std::string &text, int record) {
  text += "cdmg2csv-v2 component header record ";
  text += std::to_string(record);
  text += '\n';
}

// A text that must stay on one record.
void one_record(std::string &text, std::string_view line) {
  for (const char c : line) {
    text += c == '\n' || c == '\r' ? ' ' : c;
  }
  text += '\n';
}

} // namespace

ComponentFile::ComponentFile(std::string_view title, std::int64_t nt,
                             std::string_view dt_text,
                             std::string_view caption) {
  one_record(text_, title);
  for (int record = layout::kTitleRecord + 1; record < layout::kCountRecord;
       ++record) {
    filler(text_, record);
  }
  text_ += std::to_string(nt) + " samples\n";
  text_ += std::string(dt_text) + " seconds between samples\n";
  for (int record = layout::kIntervalRecord + 1;
       record < layout::kCaptionRecord; ++record) {
    filler(text_, record);
  }
  one_record(text_, caption);
}

void ComponentFile::add(std::string_view value) {
  text_ += ' ';
  text_ += value;
  ++values_;
  if (values_ % layout::kSamplesPerRecord == 0) {
    text_ += '\n';
  }
}

void ComponentFile::add(double value) {
  ComputedBuffer buffer;
  add(computed_text(value, buffer));
}

std::string ComponentFile::take() {
  if (values_ % layout::kSamplesPerRecord != 0) {
    text_ += '\n';
  }
  return std::move(text_);
}

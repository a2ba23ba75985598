// V2 channels for the unit tests, laid out by the reader's own layout.
#include "v2_channel.hpp"

#include "formats/csmip_v2_layout.hpp"

namespace v2 = csmip_v2_layout;

// Fills the header with filler text named by record number, sets each field at the record the
// reader's layout gives it, then appends the sample lines and the trailing records.
std::string V2Channel::text(const std::string &line_end) const {
  // Sizing the header by kCaptionRecord makes the caption its last record, so every other put must
  // fall at or below it.
  std::vector<std::string> records(v2::kCaptionRecord);
  for (int record = 1; record <= v2::kCaptionRecord; ++record) {
    records[static_cast<std::size_t>(record - 1)] =
        "Header text record " + std::to_string(record);
  }
  const auto put = [&](int record, const std::string &value) {
    records[static_cast<std::size_t>(record - 1)] = value;
  };
  put(v2::kTitleRecord, title);
  put(v2::kStartTimeRecord, start_time);
  put(v2::kStationRecord, station);
  put(v2::kStationNameRecord, station_name);
  put(v2::kChannelRecord, channel_record);
  put(v2::kCountRecord, count);
  put(v2::kIntervalRecord, interval);
  put(v2::kPeakAccelerationRecord, peak);
  put(v2::kPeakVelocityRecord, velocity_peak);
  put(v2::kCaptionRecord, caption);
  records.insert(records.end(), samples.begin(), samples.end());
  records.insert(records.end(), after.begin(), after.end());
  std::string bytes;
  for (const std::string &record : records) {
    // line_end follows every record, the last one included, so the text always ends with one.
    bytes += record + line_end;
  }
  return bytes;
}

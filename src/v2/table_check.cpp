// Checks of a finished table: common rows and peaks.
#include "table_check.hpp"

#include "record_error.hpp"
#include "text.hpp"

#include <algorithm>
#include <cmath>

namespace {

// A row as cdmg2csv writes it: "(a7,3(',',a10))" and a line end.
constexpr std::size_t kTimeWidth = 7;
constexpr std::size_t kSampleWidth = 10;
constexpr std::size_t kRowWidth = kTimeWidth + 3 * (1 + kSampleWidth);
// Both the table and a header give three decimals: values that agree
// differ by no more than one in the last place, and a little for the
// binary form of each.
constexpr double kPeakTolerance = 0.0011;
constexpr double kTimeSlack = 1e-9;
constexpr int kShownDecimals = 3;

// The number a field shows, or nothing for asterisks, inf and nan.
std::optional<double> field_value(std::string_view row, std::size_t begin,
                                  std::size_t width) {
  if (row.size() < begin + width) {
    return std::nullopt;
  }
  return text::real(text::trim(row.substr(begin, width)));
}

std::string shown(double value) { return text::fixed(value, kShownDecimals); }

} // namespace

std::string first_rows(const std::string &table, std::int64_t rows) {
  std::size_t end = 0;
  for (std::int64_t row = 0; row < rows; ++row) {
    const std::size_t feed = table.find('\n', end);
    if (feed == std::string::npos) {
      throw RecordError("cdmg2csv wrote " + std::to_string(row) +
                        " rows, not the " + std::to_string(rows) +
                        " the channels have");
    }
    end = feed + 1;
  }
  return table.substr(0, end);
}

ColumnPeaks column_peaks(std::string_view table) {
  ColumnPeaks peaks;
  for (const text::Record &record : text::records(table)) {
    const std::string_view row = record.text;
    if (row.size() != kRowWidth) {
      continue;
    }
    const auto time = field_value(row, 0, kTimeWidth);
    if (!time) {
      continue;
    }
    for (std::size_t column = 0; column < peaks.size(); ++column) {
      const auto value = field_value(
          row, kTimeWidth + 1 + column * (kSampleWidth + 1), kSampleWidth);
      if (value && (!peaks[column] || std::fabs(*value) > peaks[column]->value)) {
        peaks[column] = ColumnPeak{std::fabs(*value), *time};
      }
    }
  }
  return peaks;
}

std::int64_t common_rows(const Columns &columns) {
  std::int64_t rows = columns[0]->nt;
  for (const Channel *channel : columns) {
    rows = std::min(rows, channel->nt);
  }
  return rows;
}

std::vector<std::string> table_warnings(const Columns &columns,
                                        std::int64_t rows,
                                        const ColumnPeaks &peaks) {
  std::vector<std::string> warnings;
  if (std::any_of(columns.begin(), columns.end(),
                  [&](const Channel *channel) { return channel->nt != rows; })) {
    std::string counts;
    std::string left_out;
    for (const Channel *channel : columns) {
      const std::string number = std::to_string(channel->station_number);
      counts += (counts.empty() ? "" : ", ") + number + " has " +
                std::to_string(channel->nt);
      if (channel->nt > rows) {
        const std::int64_t missing = channel->nt - rows;
        left_out += (left_out.empty() ? "" : ", ") + std::to_string(missing) +
                    (missing == 1 ? " sample" : " samples") + " of channel " +
                    number;
      }
    }
    warnings.push_back("the channels differ in length (" + counts +
                       " samples); the table holds the " +
                       std::to_string(rows) +
                       " rows all three have and leaves out " + left_out);
  }
  for (std::size_t column = 0; column < columns.size(); ++column) {
    const Channel &channel = *columns[column];
    const std::optional<ColumnPeak> &peak = peaks[column];
    if (!channel.peak || !peak) {
      continue;
    }
    const double header = std::fabs(channel.peak->value);
    if (std::fabs(header - peak->value) > kPeakTolerance ||
        std::fabs(channel.peak->time - peak->time) > channel.dt + kTimeSlack) {
      warnings.push_back(describe(channel) + ": its header gives the peak " +
                         shown(header) + " at " + shown(channel.peak->time) +
                         " s, the table " + shown(peak->value) + " at " +
                         shown(peak->time) + " s");
    }
  }
  return warnings;
}

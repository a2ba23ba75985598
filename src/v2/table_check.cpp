// Checks of a finished table: common rows and peaks.
#include "table_check.hpp"

#include "record_error.hpp"
#include "text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
constexpr std::size_t kFieldDecimals = kShownDecimals;

constexpr double kThousandths = 1000.0;

// Adds the digits of [c, end) to `value`; false when one is no digit.
bool add_digits(const char *c, const char *const end, std::int64_t &value) {
  for (; c != end; ++c) {
    const auto digit = static_cast<unsigned>(*c - '0');
    if (digit > 9) {
      return false;
    }
    value = value * 10 + digit;
  }
  return true;
}

// The number a field of `row` shows, in thousandths: blanks, an optional
// minus sign, digits, a point and three decimals, as cdmg2csv renders it;
// nothing for asterisks, inf and nan.
std::optional<std::int64_t> field_thousandths(std::string_view row,
                                              std::size_t begin,
                                              std::size_t width) {
  if (row.size() < begin + width || width <= kFieldDecimals + 1) {
    return std::nullopt;
  }
  const char *c = row.data() + begin;
  const char *const point = c + width - kFieldDecimals - 1;
  if (*point != '.') {
    return std::nullopt;
  }
  while (c != point && *c == ' ') {
    ++c;
  }
  const bool negative = c != point && *c == '-';
  if (negative) {
    ++c;
  }
  std::int64_t value = 0;
  if (c == point || !add_digits(c, point, value) ||
      !add_digits(point + 1, point + 1 + kFieldDecimals, value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string shown(double value) { return text::fixed(value, kShownDecimals); }

} // namespace

std::string first_rows(std::string table, std::int64_t rows) {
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
  table.resize(end);
  return table;
}

ColumnPeaks column_peaks(std::string_view table) {
  struct Peak {
    std::int64_t value = -1; // thousandths; -1 while no row had a number
    std::int64_t time = 0;
    // Its digits and point as the field shows them. Fields are
    // right-aligned with three decimals, so of two such texts the longer
    // is the larger, and of two as long the one that sorts later: a field
    // that is not larger this way is passed over without reading it.
    std::string_view text;
  };
  std::array<Peak, 3> peaks{};
  for (std::size_t begin = 0; begin < table.size();) {
    const std::size_t feed = table.find('\n', begin);
    const std::string_view row = table.substr(
        begin, feed == std::string_view::npos ? feed : feed - begin);
    begin = feed == std::string_view::npos ? table.size() : feed + 1;
    if (row.size() != kRowWidth) {
      continue;
    }
    std::optional<std::int64_t> time;
    for (std::size_t column = 0; column < peaks.size(); ++column) {
      const std::size_t field = kTimeWidth + 1 + column * (kSampleWidth + 1);
      std::string_view shown_text = row.substr(field, kSampleWidth);
      while (!shown_text.empty() && shown_text.front() == ' ') {
        shown_text.remove_prefix(1);
      }
      if (!shown_text.empty() && shown_text.front() == '-') {
        shown_text.remove_prefix(1);
      }
      Peak &peak = peaks[column];
      if (shown_text.size() < peak.text.size() ||
          (shown_text.size() == peak.text.size() && shown_text <= peak.text)) {
        continue;
      }
      const auto value = field_thousandths(row, field, kSampleWidth);
      if (!value) {
        continue;
      }
      if (!time && !(time = field_thousandths(row, 0, kTimeWidth))) {
        break; // a row without a time counts for no column
      }
      peak = Peak{std::abs(*value), *time, shown_text};
    }
  }
  ColumnPeaks result;
  for (std::size_t column = 0; column < peaks.size(); ++column) {
    if (peaks[column].value >= 0) {
      result[column] =
          ColumnPeak{static_cast<double>(peaks[column].value) / kThousandths,
                     static_cast<double>(peaks[column].time) / kThousandths};
    }
  }
  return result;
}

std::int64_t common_rows(const Columns &columns) {
  std::int64_t rows = columns.series(0).nt;
  for (std::size_t column = 0; column < columns.channels.size(); ++column) {
    rows = std::min(rows, columns.series(column).nt);
  }
  return rows;
}

std::vector<std::string> table_warnings(const Columns &columns,
                                        std::int64_t rows,
                                        const ColumnPeaks &peaks) {
  std::vector<std::string> warnings;
  const std::size_t count = columns.channels.size();
  bool differ = false;
  for (std::size_t column = 0; column < count; ++column) {
    differ = differ || columns.series(column).nt != rows;
  }
  if (differ) {
    std::string counts;
    std::string left_out;
    for (std::size_t column = 0; column < count; ++column) {
      const std::int64_t nt = columns.series(column).nt;
      const std::string number =
          std::to_string(columns.channel(column).station_number);
      counts += (counts.empty() ? "" : ", ") + number + " has " +
                std::to_string(nt);
      if (nt > rows) {
        const std::int64_t missing = nt - rows;
        left_out += (left_out.empty() ? "" : ", ") + std::to_string(missing) +
                    (missing == 1 ? " sample" : " samples") + " of channel " +
                    number;
      }
    }
    warnings.push_back("the channels differ in length (" + counts +
                       " samples); the table holds the " +
                       std::to_string(rows) + (rows == 1 ? " row" : " rows") +
                       " all three have and leaves out " + left_out);
  }
  for (std::size_t column = 0; column < count; ++column) {
    const Channel &channel = columns.channel(column);
    const std::optional<HeaderPeak> &stated = columns.series(column).peak;
    const std::optional<ColumnPeak> &peak = peaks[column];
    if (!stated || !peak) {
      continue;
    }
    const double header = std::fabs(stated->value);
    if (std::fabs(header - peak->value) > kPeakTolerance ||
        std::fabs(stated->time - peak->time) > channel.dt + kTimeSlack) {
      warnings.push_back(describe(channel) + ": its header gives the peak " +
                         shown(header) + " at " + shown(stated->time) +
                         " s, the table " + shown(peak->value) + " at " +
                         shown(peak->time) + " s");
    }
  }
  return warnings;
}

// What cdmg2csv-v2 checks in a finished table: the rows all three channels
// have, and each column's peak against the one the channel's header states.
#ifndef CDMG2CSV_V2_TABLE_CHECK_HPP
#define CDMG2CSV_V2_TABLE_CHECK_HPP

#include "channel.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The peak absolute value of a column and the time of the first row that
// shows it, as the table writes them; nothing when no row has a number.
struct ColumnPeak {
  double value = 0.0;
  double time = 0.0;
};
using ColumnPeaks = std::array<std::optional<ColumnPeak>, 3>;

// The first `rows` rows of cdmg2csv's `table`. Throws a RecordError when
// the table has fewer.
std::string first_rows(std::string table, std::int64_t rows);

// The peak of each sample column of `table`.
ColumnPeaks column_peaks(std::string_view table);

// The warnings for a table of `rows` rows of `columns`: one when the
// channels differ in length (naming each nt and the samples left out), and
// one for each column whose peak differs from its header's by more than
// 0.0011 or whose time differs by more than one interval.
std::vector<std::string> table_warnings(const Columns &columns,
                                        std::int64_t rows,
                                        const ColumnPeaks &peaks);

// The rows all of `columns` have.
std::int64_t common_rows(const Columns &columns);

#endif

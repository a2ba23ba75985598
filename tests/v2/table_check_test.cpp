// The checks of a finished table: its common rows, its peaks, and the
// warnings against the headers; and how a failed cdmg2csv run is reported.
#include "convert.hpp"
#include "record_error.hpp"
#include "table_check.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// A run killed by a signal leaves just the signal number in its waitpid status, so SIGABRT alone
// is that status; the fifth case expects it reported as status 134, that is 128 plus SIGABRT's 6.
constexpr int kAborted = SIGABRT; // the run-time's reports end in abort()

// Sets only the fields the checks read: an acceleration series of nt samples, with values also set
// to nt, and dt of 0.01 s.
Channel channel(int station, const char *orientation, std::int64_t nt,
                const char *source = "st.v2") {
  Channel made;
  made.station_number = station;
  made.orientation = orientation;
  made.source = source;
  Series series;
  series.nt = nt;
  series.values = nt;
  made.of(Quantity::kAcceleration) = series;
  made.dt = 0.01;
  return made;
}

// Every row is 41 bytes with its newline; "********" and "nan" are fields without a number, which
// column_peaks must skip.
const std::string kTable = "  0.000,     0.114,    -3.372,     0.165\n"
                           "  0.010,    -2.670,  ********,    -1.113\n"
                           "  0.020,     2.670,     1.426,       nan\n";

TEST(TableCheck, FirstRows) {
  // 41 bytes is exactly the first row with its newline.
  EXPECT_EQ(first_rows(kTable, 1), kTable.substr(0, 41));
  EXPECT_EQ(first_rows(kTable, 3), kTable);
  // Asking for more rows than the table has throws rather than returning fewer.
  EXPECT_THROW(first_rows(kTable, 4), RecordError);
}

TEST(TableCheck, PeaksSkipFieldsWithoutANumber) {
  const ColumnPeaks peaks = column_peaks(kTable);
  ASSERT_TRUE(peaks[0] && peaks[1] && peaks[2]);
  // The first row with the largest absolute value gives the time.
  EXPECT_DOUBLE_EQ(peaks[0]->value, 2.670);
  // -2.670 at 0.010 and 2.670 at 0.020 tie in magnitude; the value is kept as its magnitude.
  EXPECT_DOUBLE_EQ(peaks[0]->time, 0.010);
  // The "********" of the second row is skipped, leaving -3.372 as the largest magnitude.
  EXPECT_DOUBLE_EQ(peaks[1]->value, 3.372);
  // The nan of the last row is skipped, and -1.113 outweighs 0.165.
  EXPECT_DOUBLE_EQ(peaks[2]->value, 1.113);
  // The first column's only field is "********", so it has no peak at all.
  EXPECT_FALSE(column_peaks("  0.000,  ********,       inf,      -inf\n")[0]);
}

TEST(TableCheck, ChannelsOfDifferentLengths) {
  const Channel first = channel(1, "360 Deg", 3251);
  const Channel second = channel(3, "90 Deg", 3250);
  const Channel third = channel(2, "Up", 3250);
  Columns columns;
  columns.channels = {&first, &second, &third};
  // The common rows are those of the shortest channel: 3251 against 3250 gives 3250.
  EXPECT_EQ(common_rows(columns), 3250);
  const std::vector<std::string> warnings =
      table_warnings(columns, 3250, ColumnPeaks{});
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0],
            "the channels differ in length (1 has 3251, 3 has 3250, 2 has "
            "3250 samples); the table holds the 3250 rows all three have and "
            "leaves out 1 sample of channel 1");
  // All three channels hold 3250 samples, so there is no warning, even with one channel given
  // twice.
  columns.channels = {&second, &third, &third};
  EXPECT_TRUE(table_warnings(columns, 3250, {}).empty());
  // One row, and two samples left out: the numbers agree with the nouns.
  const Channel one = channel(1, "360 Deg", 1);
  const Channel three = channel(2, "Up", 3);
  columns.channels = {&one, &three, &one};
  // Lengths 1, 3 and 1 leave 1 common row; channel 2 loses 3 - 1 = 2 samples, and only the longer
  // channel is named.
  EXPECT_EQ(table_warnings(columns, 1, ColumnPeaks{}),
            std::vector<std::string>{
                "the channels differ in length (1 has 1, 2 has 3, 1 has 1 "
                "samples); the table holds the 1 row all three have and "
                "leaves out 2 samples of channel 2"});
}

TEST(TableCheck, PeakAgainstTheHeader) {
  Channel tampered = channel(2, "Up", 100);
  // The header peak is negative, yet a table peak of +321.910 matches it, so the two are compared
  // by magnitude.
  tampered.of(Quantity::kAcceleration)->peak = HeaderPeak{-321.910, 3.870};
  Columns columns;
  columns.channels = {&tampered, &tampered, &tampered};
  // The cases bracket the tolerance: 0.001 off in value passes and 0.002 warns; 0.010 s off in
  // time passes and 0.020 s warns.
  const struct {
    double value;
    double time;
    bool warned;
  } cases[] = {
      {321.910, 3.870, false}, {321.911, 3.870, false},
      {321.912, 3.870, true},  {331.910, 3.870, true},
      {321.910, 3.880, false}, {321.910, 3.890, true},
  };
  for (const auto &each : cases) {
    const ColumnPeak peak{each.value, each.time};
    const std::vector<std::string> warnings =
        table_warnings(columns, 100, ColumnPeaks{peak, std::nullopt, std::nullopt});
    EXPECT_EQ(warnings.size(), each.warned ? 1U : 0U)
        << each.value << " at " << each.time;
  }
  const std::vector<std::string> warnings = table_warnings(
      columns, 100, ColumnPeaks{ColumnPeak{331.91, 3.87}, std::nullopt, std::nullopt});
  // Both peaks are printed with three decimals, and the header's appears as its magnitude, without
  // its sign.
  EXPECT_EQ(warnings.at(0),
            "channel 2 (Up, st.v2): its header gives the peak 321.910 at "
            "3.870 s, the table 331.910 at 3.870 s");
}

TEST(FailureReason, NamesTheChannelOfTheReport) {
  // Stations and sources run in different orders, so each expected reason pins down which
  // orientation and source belong to the channel a report points at.
  const Channel first = channel(1, "360 Deg", 10, "chan003.v2");
  const Channel second = channel(3, "90 Deg", 10, "chan002.v2");
  const Channel third = channel(2, "Up", 10, "chan001.v2");
  Columns columns;
  columns.channels = {&first, &second, &third};
  const int aborted = kAborted;  // as waitpid reports a run killed by abort()
  // 2 << 8 is 512, since waitpid keeps an exit status in the second byte.
  const int refused = 2 << 8;    // as waitpid reports exit status 2
  const struct {
    int status;
    std::string report;
    std::string reason;
  } cases[] = {
      {aborted,
       "invalid number: incomprehensible list input\napparent state: unit 11 "
       "named RRS-UP.txt\nlast format: list io\nlately reading sequential "
       "formatted external IO\n",
       "channel 2 (Up, chan001.v2): invalid number: incomprehensible list "
       "input"},
      {aborted,
       "list in: end of file\napparent state: unit 11 named RRS-S49W.txt\n",
       "channel 3 (90 Deg, chan002.v2): list in: end of file"},
      {refused,
       "cdmg2csv: RRS-N41W.txt: nt = 2000000 is more than the 1000000 samples "
       "a series holds\n",
       "channel 1 (360 Deg, chan003.v2): nt = 2000000 is more than the "
       "1000000 samples a series holds"},
      {refused, "cdmg2csv: standard output: No space left on device\n",
       "standard output: No space left on device"},
      {aborted, "fmt: end of file\napparent state: unit 5 (unnamed)\n",
       "cdmg2csv ended with status 134: fmt: end of file"},
      {refused, "", "cdmg2csv ended with status 2: no report"},
  };
  // A report naming a channel's file, in its apparent state line or after the program name, leads
  // with that channel and keeps the report's first line. A report with the program's name but no
  // channel file keeps its own text. An unnamed unit or an empty report falls back to the status,
  // 134 for the abort, or to "no report".
  for (const auto &each : cases) {
    EXPECT_EQ(failure_reason(each.status, each.report, columns), each.reason);
  }
}

} // namespace

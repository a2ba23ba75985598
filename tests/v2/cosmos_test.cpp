// The COSMOS reader: what it takes from a section's text lines and headers
// (as the headers' own lines describe them), how it cuts values from their
// columns and changes g to cm/s², how sections make channels, and what it
// refuses. Sections are built line by line from the reader's own layout.
#include "component_records.hpp"
#include "formats/cosmos.hpp"
#include "formats/cosmos_layout.hpp"
#include "formats/formats.hpp"
#include "record_error.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

namespace cl = cosmos_layout;

// The index of header value `number`, numbered from 1 as published files
// number them; the tests name the numbers themselves, so that the layout
// cannot move them unseen.
std::size_t value(int number) { return static_cast<std::size_t>(number - 1); }

// One section, every line of which a test may change; the header lines
// are written from the values unless a test gives its own.
struct Section {
  std::string type = "Corrected acceleration";
  std::string version = "01.20";
  std::string station_line =
      "Statn No: 05- 13122  Code:CE-13122  CGS  Riverside - 6th & Orange";
  std::string start_line = "Rcrd start time:10/16/1999, 09:47:05.000 UTC "
                           "(Q=5) RcrdId:13122-S1234-99289.01";
  std::string channel_line =
      "Sta Chan   1: 360 deg (Rcrdr Chan  1) Location: Free field";
  std::string unknown_line = "Values used when parameter or data value is "
                             "unknown/unspecified:   -999, -999.00";
  // Every integer-header value starts at -999, the unknown value named in unknown_line; the
  // constructor sets only the ones the reader uses.
  std::vector<long> integers = std::vector<long>(100, -999);
  // Sets both the number of integer rows written and the "(NI8)" format in the integer-header
  // line.
  int integers_per_line = 10;
  std::string integer_line; // written from the values when empty
  // The reals are kept as text, so a test can write E-notation, a field that is not a number, or
  // the unknown value. Each is right-aligned in 15 columns.
  std::vector<std::string> reals = std::vector<std::string>(100, "-999.000000");
  int reals_per_line = 5;
  std::string real_format = "(5F15.6)";
  std::string real_line;
  std::vector<std::string> comments = {"| Synthetic section for a test"};
  std::string comment_line;
  // The count (8) and format (8f9.6) match the single values line: eight fields of nine columns
  // that touch where a value is negative.
  std::string data_line = "       8 acceleration pts, approx  0 secs, "
                          "units=cm/sec2(04),Format=(8f9.6)";
  std::vector<std::string> values = {
      " 1.000000 2.000000 3.000000-4.000000 1.500000 0.000000-2.000000 "
      "3.000000"};
  // Closes the section; the reader refuses a section whose values are not followed by it.
  std::string end = "End-of-data for Chan  1 acceleration";

  // Header values the tests read, numbered from 1. Integer 54 is the orientation code. Reals 1 and
  // 2 are latitude and longitude, 62 is the interval in milliseconds (5 ms becomes 0.005 s), and
  // 64 and 65 are the peak and its time. Real 34 is set to a different number to show it is not
  // the interval.
  Section() {
    integers[value(54)] = 360;
    reals[value(1)] = "34.500000";
    reals[value(2)] = "-117.250000";
    reals[value(34)] = "20.000000";
    reals[value(62)] = "5.000000";
    reals[value(64)] = "-4.000000";
    reals[value(65)] = "0.015000";
  }

  std::string text(const std::string &line_end = "\n") const {
    std::vector<std::string> lines;
    std::string first = type;
    // resize pads type with spaces, or truncates it, to kTypeColumns + 1 characters, so "(Format"
    // always starts in the same column.
    first.resize(cl::kTypeColumns + 1, ' ');
    lines.push_back(first + "(Format v" + version + " with 13 text lines)" +
                    " Src: test");
    for (int number = 2; number <= cl::kTextLines; ++number) {
      lines.push_back(number == cl::kStationLine     ? station_line
                      : number == cl::kStartTimeLine ? start_line
                      : number == cl::kChannelLine   ? channel_line
                      : number == cl::kUnknownLine
                          ? unknown_line
                          : "Text line " + std::to_string(number));
    }
    // Ceiling division: 100 values at 10 a line make 10 rows, and 64 values at 7 a line make (64 +
    // 6) / 7 = 10.
    const auto rows = [](std::size_t count, int per_line) {
      return (count + static_cast<std::size_t>(per_line) - 1) /
             static_cast<std::size_t>(per_line);
    };
    char buffer[128];
    std::snprintf(buffer, sizeof buffer,
                  "%4zu Integer-header values follow on %3zu lines, "
                  "Format= (%dI8)",
                  integers.size(), rows(integers.size(), integers_per_line),
                  integers_per_line);
    // A test's own integer_line replaces the generated one while the rows still follow integers,
    // so the line and its rows can be made to disagree.
    lines.push_back(integer_line.empty() ? buffer : integer_line);
    std::string line;
    // A row is written after every integers_per_line values and after the last value, so a short
    // final row is kept.
    for (std::size_t i = 0; i < integers.size(); ++i) {
      std::snprintf(buffer, sizeof buffer, "%8ld", integers[i]);
      line += buffer;
      if ((i + 1) % static_cast<std::size_t>(integers_per_line) == 0 ||
          i + 1 == integers.size()) {
        lines.push_back(line);
        line.clear();
      }
    }
    std::snprintf(buffer, sizeof buffer,
                  "%4zu Real-header values follow on %3zu lines, Format= %s",
                  reals.size(), rows(reals.size(), reals_per_line),
                  real_format.c_str());
    lines.push_back(real_line.empty() ? buffer : real_line);
    for (std::size_t i = 0; i < reals.size(); ++i) {
      // A value longer than 15 characters gets no padding, because min caps it at zero, and is
      // written whole.
      line +=
          std::string(15 - std::min<std::size_t>(15, reals[i].size()), ' ') +
          reals[i];
      if ((i + 1) % static_cast<std::size_t>(reals_per_line) == 0 ||
          i + 1 == reals.size()) {
        lines.push_back(line);
        line.clear();
      }
    }
    std::snprintf(buffer, sizeof buffer,
                  "%4zu Comment line(s) follow, each starting with a \"|\":",
                  comments.size());
    lines.push_back(comment_line.empty() ? buffer : comment_line);
    lines.insert(lines.end(), comments.begin(), comments.end());
    lines.push_back(data_line);
    lines.insert(lines.end(), values.begin(), values.end());
    lines.push_back(end);
    std::string bytes;
    for (const std::string &each : lines) {
      bytes += each + line_end;
    }
    return bytes;
  }
};

// Every read uses the name "st.v2c", which the channel's source and every refusal quote.
Channels read(const std::string &bytes,
              Quantity wanted = Quantity::kAcceleration) {
  return cosmos::read_cosmos(bytes, "st.v2c", wanted);
}

// .at(0) throws when no channel was read, so the test fails instead of reading past the end.
Channel only_channel(const std::string &bytes,
                     Quantity wanted = Quantity::kAcceleration) {
  const Channels channels = read(bytes, wanted);
  EXPECT_EQ(channels.size(), 1U);
  return channels.at(0);
}

std::string refusal(const std::string &bytes) {
  try {
    read(bytes);
  } catch (const RecordError &error) {
    return error.what();
  }
  return "(read without a refusal)";
}


// The values of a component file, from line 47 on, as written.
std::vector<std::string>
values_of(const Channel &channel, Quantity quantity = Quantity::kAcceleration) {
  const std::vector<std::string> lines =
      component_records(channel.of(quantity)->component);
  std::vector<std::string> values;
  for (std::size_t line = 46; line < lines.size(); ++line) {
    std::size_t at = 0;
    const std::string &text = lines[line];
    while (at < text.size()) {
      const std::size_t begin = text.find_first_not_of(' ', at);
      if (begin == std::string::npos) {
        break;
      }
      const std::size_t end = std::min(text.find(' ', begin), text.size());
      values.push_back(text.substr(begin, end - begin));
      at = end;
    }
  }
  return values;
}

TEST(CosmosHeader, TakesWhatTheHeaderGives) {
  const Section written;
  // Written with CRLF line ends to show that the carriage returns do not reach any field.
  const Channel channel = only_channel(written.text("\r\n"));
  EXPECT_EQ(channel.station_number, 1);
  EXPECT_EQ(channel.recorder_channel, 1);
  EXPECT_EQ(channel.orientation, "360 Deg");
  EXPECT_EQ(channel.location, "Free field");
  EXPECT_FALSE(channel.vertical);
  EXPECT_EQ(channel.source, "st.v2c");
  const Station &station = channel.station;
  EXPECT_EQ(station.code, "13122");
  EXPECT_EQ(station.name, "Riverside - 6th & Orange");
  EXPECT_EQ(station.start_time, "10/16/1999, 09:47:05.000 UTC");
  EXPECT_EQ(station.latitude, 34.5);
  EXPECT_EQ(station.longitude, -117.25);
  ASSERT_TRUE(channel.of(Quantity::kAcceleration));
  const Series &series = *channel.of(Quantity::kAcceleration);
  EXPECT_EQ(series.nt, 8);
  EXPECT_EQ(series.values, 8);
  EXPECT_EQ(series.units, "cm/sec2");
  ASSERT_TRUE(series.peak);
  EXPECT_EQ(series.peak->value, -4.0);
  EXPECT_EQ(series.peak->time, 0.015);
  // The component in the layout cdmg2csv reads: the title, nt on line 16,
  // dt in seconds on line 17, the data line as caption on line 46, the
  // values as written, eight a line.
  const std::vector<std::string> lines = component_records(series.component);
  // 47 lines: 46 header lines then one line holding the eight values.
  ASSERT_EQ(lines.size(), 47U);
  // The title is the section's first line exactly as written, compared against the "\n" form.
  EXPECT_EQ(lines[0], written.text().substr(0, written.text().find('\n')));
  EXPECT_EQ(lines[15], "8 samples");
  // Real 62 gives 5 ms, written here as 0.005 s.
  EXPECT_EQ(lines[16], "0.005 seconds between samples");
  EXPECT_EQ(lines[45], written.data_line);
  EXPECT_EQ(lines[46], " 1.000000 2.000000 3.000000 -4.000000 1.500000 "
                       "0.000000 -2.000000 3.000000");
}

// Real 62 is read as milliseconds: 20 gives 0.02 s, E-notation "0.100000E+02" (10 ms) gives
// "0.01", and 0.333333 ms gives "0.000333333".
TEST(CosmosHeader, IntervalIsRealValue62InMillisecondsNotValue34) {
  Section written;
  written.reals[value(34)] = "10.000000";
  written.reals[value(62)] = "20.000000";
  Channel channel = only_channel(written.text());
  EXPECT_EQ(channel.dt_text, "0.02");
  EXPECT_EQ(channel.dt, 0.02);
  written.reals[value(62)] = "   0.100000E+02";
  channel = only_channel(written.text());
  EXPECT_EQ(channel.dt_text, "0.01");
  // An interval of 1/3 ms has no short decimal: 9 significant digits.
  written.reals[value(62)] = "0.333333";
  EXPECT_EQ(only_channel(written.text()).dt_text, "0.000333333");
}

TEST(CosmosHeader, OrientationFromIntegerValue54) {
  const struct {
    long code;
    const char *words; // line 9's
    const char *orientation;
    bool vertical;
  } cases[] = {
      {360, "360 deg", "360 Deg", false},
      {1, "1 deg", "1 Deg", false},
      {400, "Up", "Up", true},
      {401, "Down", "Down", true},
      {402, "Vert", "Vertical", true},
      {500, "Rad", "Radial", false},
      {501, "Tran", "Transverse", false},
      {600, "Long", "Longitudinal", false},
      {601, "Tang", "Tangential", false},
      {700, "H1", "H1", false},
      {701, "H2", "H2", false},
      {2000, "Other", "Other", false},
      // Unknown or out of the codes: line 9's words.
      {-999, "Up", "Up", true},
      {-999, "90 deg", "90 deg", false},
      {0, "Down", "Down", true},
      {361, "HNE", "HNE", false},
      {-999, "?", "", false},
  };
  for (const auto &each : cases) {
    Section written;
    written.integers[value(54)] = each.code;
    written.channel_line = std::string("Sta Chan   1: ") + each.words +
                           " (Rcrdr Chan  1) Location: Free field";
    const Channel channel = only_channel(written.text());
    EXPECT_EQ(channel.orientation, each.orientation) << each.code;
    EXPECT_EQ(channel.vertical, each.vertical) << each.code;
  }
}

// The unknown value comes from the last text line, -9999 here. Fields holding it, and "?" in the
// text lines, count as absent: the numbers become 0, location is empty, and peak, latitude, code
// and name are unset.
TEST(CosmosHeader, UnknownValuesAsTheLastTextLineNamesThem) {
  Section written;
  written.unknown_line = "Values used when parameter or data value is "
                         "unknown/unspecified:   -9999, -9999.00";
  written.channel_line = "Sta Chan   ?: Up (Rcrdr Chan  ?) Location: ?";
  written.integers[value(54)] = -9999;
  written.reals[value(64)] = "-9999.000000";
  written.reals[value(1)] = "-9999.000000";
  written.station_line = "Statn No: 05-     ?  Code:CE-?  CGS  ?";
  const Channel channel = only_channel(written.text());
  EXPECT_EQ(channel.station_number, 0);
  EXPECT_EQ(channel.recorder_channel, 0);
  EXPECT_EQ(channel.location, "");
  EXPECT_EQ(channel.orientation, "Up");
  EXPECT_TRUE(channel.vertical);
  EXPECT_FALSE(channel.of(Quantity::kAcceleration)->peak);
  EXPECT_FALSE(channel.station.latitude);
  EXPECT_FALSE(channel.station.code);
  EXPECT_FALSE(channel.station.name);
  // -999 is a value like any other when the file names others.
  written.reals[value(64)] = "-999.000000";
  EXPECT_EQ(
      only_channel(written.text()).of(Quantity::kAcceleration)->peak->value,
      -999.0);
}

// Counts, rows per line and formats are taken from each header's own line: 64 integers at 7 a
// line, and 72 reals at 4 a line in E format, with value 62 still found. A comment may start after
// blanks.
TEST(CosmosHeader, HeadersAsTheirOwnLinesDescribeThem) {
  Section written;
  written.integers.resize(64);
  written.integers_per_line = 7;
  written.reals.resize(72);
  written.reals_per_line = 4;
  written.real_format = "(4E15.6)";
  written.reals[value(62)] = "0.200000E+02";
  written.comments = {"| one", "  | two, after blanks", "|"};
  const Channel channel = only_channel(written.text());
  EXPECT_EQ(channel.orientation, "360 Deg");
  EXPECT_EQ(channel.dt_text, "0.02");
  EXPECT_EQ(channel.of(Quantity::kAcceleration)->values, 8);
}

// Values are cut by the format's column widths, not by spaces: touching fields split, leading
// blanks are trimmed, and trailing spaces and an empty line after the last value are ignored.
TEST(CosmosValues, CutByTheColumnsOfTheFormat) {
  const struct {
    const char *format;
    std::vector<std::string> lines;
    std::vector<std::string> values;
  } cases[] = {
      // Fields that touch, and a short last line.
      {"(8f9.6)",
       {"-0.012345-0.123456 0.100000-1.000000 0.000001-0.000001 1.234567 "
        "2.000000",
        "-9.999999 0.5"},
       {"-0.012345", "-0.123456", "0.100000", "-1.000000", "0.000001",
        "-0.000001", "1.234567", "2.000000", "-9.999999", "0.5"}},
      {"(1E15.6)",
       {"  -0.123456E+01", "   0.100000E-02", "  -0.999999E+03   "},
       {"-0.123456E+01", "0.100000E-02", "-0.999999E+03"}},
      {"(10F8.3)",
       {"-123.456-100.000   1.500", ""},
       {"-123.456", "-100.000", "1.500"}},
      {"(3E16.7)",
       {"  -0.1234567E+03   0.1000000E+01  -0.5000000E-01"},
       {"-0.1234567E+03", "0.1000000E+01", "-0.5000000E-01"}},
  };
  for (const auto &each : cases) {
    Section written;
    // The count in the data line equals the number of expected values, so every value is read.
    written.data_line = "      " + std::to_string(each.values.size()) +
                        " acceleration pts, approx  0 secs, "
                        "units=cm/sec2(04),Format=" +
                        each.format;
    written.values = each.lines;
    // Each case is read with both line ends, and the values must not differ.
    for (const char *line_end : {"\n", "\r\n"}) {
      const Channel channel = only_channel(written.text(line_end));
      EXPECT_EQ(values_of(channel), each.values) << each.format;
      EXPECT_EQ(channel.of(Quantity::kAcceleration)->values,
                static_cast<std::int64_t>(each.values.size()));
    }
  }
}

// Values in g are multiplied by 980.665 in double and written with nine significant digits.
// "-0.000000" becomes "-0". units stays "g" while the peak is converted.
TEST(CosmosValues, GIsWrittenInCmPerSecondSquared) {
  Section written;
  written.data_line = "       4 acceleration pts, approx  0 secs, "
                      "units=g.     (02)Format=(8f9.6)";
  written.values = {" 0.100000-0.012345 0.500000-0.000000"};
  written.reals[value(64)] = "0.500000";
  const Channel channel = only_channel(written.text());
  // g times 980.665, in double precision, with 9 significant digits.
  EXPECT_EQ(
      values_of(channel),
      (std::vector<std::string>{"98.0665", "-12.1063094", "490.3325", "-0"}));
  const Series &series = *channel.of(Quantity::kAcceleration);
  EXPECT_EQ(series.units, "g");
  EXPECT_EQ(series.peak->value, 0.5 * 980.665); // standard gravity
}

// Channel 1's acceleration, velocity and displacement sections come first, then a blank line and
// channel 2. Only sections of the wanted quantity are kept, so channel 2, which has only
// acceleration, holds no velocity.
TEST(CosmosFile, SectionsOfAChannelMakeOneChannel) {
  Section acceleration;
  Section velocity;
  velocity.type = "Velocity";
  velocity.reals[value(62)] = "10.000000";
  velocity.reals[value(64)] = "-0.400000";
  velocity.data_line = "       8 velocity pts, approx  0 secs, "
                       "units=cm/sec(05),Format=(8f9.6)";
  velocity.values = {" 0.100000 0.200000 0.300000-0.400000 0.100000 0.000000"
                     " 0.100000 0.200000"};
  velocity.end = "End-of-data for Chan  1 velocity";
  Section displacement = velocity;
  displacement.type = "Displacement";
  displacement.data_line = "       3 displacement pts, approx  0 secs, "
                           "units=cm(06),Format=(8f9.6)";
  displacement.values = {" 1.000000 2.000000 3.000000"};
  Section second;
  second.channel_line = "Sta Chan   2: Up (Rcrdr Chan  2) Location: Roof";
  second.integers[value(54)] = 400;
  const std::string bytes = acceleration.text() + velocity.text() +
                            displacement.text() + "\n" + second.text();

  Channels channels = read(bytes);
  ASSERT_EQ(channels.size(), 2U);
  EXPECT_TRUE(channels[0].of(Quantity::kAcceleration));
  EXPECT_FALSE(channels[0].of(Quantity::kVelocity));
  EXPECT_EQ(channels[1].station_number, 2);
  EXPECT_EQ(channels[1].location, "Roof");
  EXPECT_TRUE(channels[1].vertical);

  channels = read(bytes, Quantity::kVelocity);
  ASSERT_EQ(channels.size(), 2U);
  ASSERT_TRUE(channels[0].of(Quantity::kVelocity));
  EXPECT_FALSE(channels[0].of(Quantity::kAcceleration));
  const Series &series = *channels[0].of(Quantity::kVelocity);
  EXPECT_EQ(series.units, "cm/sec");
  EXPECT_EQ(series.peak->value, -0.4);
  // The interval comes from the velocity section (10 ms), not the acceleration section (5 ms).
  EXPECT_EQ(channels[0].dt_text, "0.01"); // the velocity section's
  EXPECT_EQ(values_of(channels[0], Quantity::kVelocity).size(), 8U);
  EXPECT_FALSE(channels[1].of(Quantity::kVelocity));

  channels = read(bytes, Quantity::kDisplacement);
  // The displacement section holds three values, as its data line says.
  EXPECT_EQ(channels[0].of(Quantity::kDisplacement)->values, 3);
  // A second acceleration section of channel 1 is a channel of its own,
  // which the record refuses as a number given twice.
  EXPECT_EQ(read(bytes + acceleration.text()).size(), 3U);
}

TEST(CosmosFile, Refusals) {
  const std::string who = "channel 1 (360 Deg, st.v2c): ";
  const std::string early = "channel 1 (360 deg, st.v2c): ";
  const struct {
    std::function<void(Section &)> change;
    std::string reason;
  } cases[] = {
      {[](Section &s) { s.type = "Response spectra"; },
       early + "line 1: its data type is \"Response spectra\"; cdmg2csv-v2 "
               "reads corrected and uncorrected acceleration, velocity and "
               "displacement"},
      {[](Section &s) { s.type = "Velocity response spectra"; },
       early + "line 1: its data type is \"Velocity response spectra\"; "
               "cdmg2csv-v2 reads corrected and uncorrected acceleration, "
               "velocity and displacement"},
      {[](Section &s) { s.type = "Raw acceleration counts"; },
       early + "line 1: its data type is \"Raw acceleration counts\"; "
               "cdmg2csv-v2 reads corrected and uncorrected acceleration, "
               "velocity and displacement"},
      {[](Section &s) { s.version = "01.10"; },
       early + "line 1: COSMOS format v01.10; cdmg2csv-v2 reads v01.20"},
      {[](Section &s) { s.reals[value(62)] = "-999.000000"; },
       who + "line 1: real-header value 62, the interval in milliseconds, "
             "is \"-999.000000\", not an interval"},
      {[](Section &s) { s.reals.resize(61); },
       who + "line 1: real-header value 62, the interval in milliseconds, "
             "is not given, not an interval"},
      {[](Section &s) {
         // Nine rows of ten hold 90 values, not 100.
         s.integer_line = " 100 Integer-header values follow on   9 lines, "
                          "Format= (10I8)";
       },
       early + "line 14: the integer header holds 90 values on its 9 lines, "
               "not the 100 its line gives"},
      {[](Section &s) {
         // An F format marks this as a line other than the integer-header line.
         s.integer_line = " 100 Integer-header values follow on  10 lines, "
                          "Format= (10F8.1)";
       },
       early + "line 14: not the integer-header line (\"N Integer-header "
               "values follow on M lines, Format= (...)\")"},
      {[](Section &s) {
         s.integers.resize(110);
         s.integers_per_line = 11;
         s.integer_line = " 110 Integer-header values follow on  10 lines, "
                          "Format= (10I8)";
       },
       early + "line 15: more than the 10 values a line of integer-header "
               "format (10I8)"},
      {[](Section &s) { s.comments.push_back("not a comment"); },
       who + "line 48: comment 2 of the 2 the section's comment line gives "
             "does not start with \"|\""},
      {[](Section &s) {
         // The line claims two comments, but one is written, so the data line on 48 is taken as
         // comment 2.
         s.comment_line =
             "   2 Comment line(s) follow, each starting with a \"|\":";
       },
       who + "line 48: comment 2 of the 2 the section's comment line gives "
             "does not start with \"|\""},
      {[](Section &s) {
         s.data_line = "       8 acceleration pts, approx  0 secs, "
                       "units=in/sec2(07),Format=(8f9.6)";
       },
       who + "line 48: units in/sec2(07): a table of acceleration is made "
             "from cm/sec2 (04) or g (02)"},
      {[](Section &s) {
         s.data_line = "       8 acceleration pts, approx  0 secs, "
                       "units=cm/sec2(04),Format=(8I9)";
       },
       who + "line 48: not the data line (\"N acceleration pts, ..., "
             "units=NAME(CODE),Format=(nFw.d)\", or (nEw.d))"},
      {[](Section &s) { s.values[0] += " 4.000000"; },
       who + "line 49: more than the 8 values a line of the data's format "
             "(8f9.6)"},
      {[](Section &s) { s.values[0].replace(9, 9, "-0.1x3456"); },
       who + "line 49: columns 10-18 hold \"-0.1x3456\", not a value of the "
             "format (8f9.6)"},
      {[](Section &s) {
         s.data_line = "       8 acceleration pts, approx  0 secs, "
                       "units=g.     (02)Format=(8f9.6)";
         // A value that is not a number is refused in g sections as well.
         s.values[0].replace(9, 9, "   -0.1.3");
       },
       who + "line 49: columns 10-18 hold \"-0.1.3\", not a value of the "
             "format (8f9.6)"},
      {[](Section &s) { s.values[0].replace(9, 9, "         "); },
       who + "line 49: columns 10-18 are blank, not a value of the format "
             "(8f9.6)"},
      {[](Section &s) { s.values[0].replace(9, 9, "      123"); },
       who + "line 49: columns 10-18 hold \"123\", not a value of the format "
             "(8f9.6)"},
      {[](Section &s) { s.values[0].replace(9, 9, "   1.5D+0"); },
       who + "line 49: columns 10-18 hold \"1.5D+0\", not a value of the "
             "format (8f9.6)"},
      {[](Section &s) { s.end = "End of data"; },
       who + "line 48: no \"End-of-data for Chan\" line after the values; "
             "the file ends at line 50"},
  };
  for (const auto &each : cases) {
    Section written;
    each.change(written);
    EXPECT_EQ(refusal(written.text()), each.reason);
  }
}

TEST(CosmosFile, RefusesWhatIsNotAWholeSection) {
  const std::string whole = Section().text();
  const std::string cut = whole.substr(0, whole.find("Text line 10"));
  EXPECT_EQ(refusal(cut), "line 9: the file ends within the "
                          "section of line 1");
  // The two blank lines (51, 52) are skipped; the footer on 53 is refused as a section start.
  EXPECT_EQ(refusal(whole + "\n\nA footer\n"),
            "line 53: not the first line of a COSMOS "
            "section (the data type, then \"(Format v01.20 with N text "
            "lines)\")");
  // A section without its End-of-data line, whether its values are read
  // or passed over.
  const std::string unended =
      whole.substr(0, whole.rfind("End-of-data")) + whole;
  // The refusal is the same whether the section's values are read (acceleration) or passed over
  // (velocity).
  for (const Quantity wanted : {Quantity::kAcceleration, Quantity::kVelocity}) {
    try {
      read(unended, wanted);
      ADD_FAILURE() << "read without a refusal";
    } catch (const RecordError &error) {
      EXPECT_STREQ(error.what(),
                   "channel 1 (360 Deg, st.v2c): line 48: no \"End-of-data for "
                   "Chan\" line after the values; another section starts at "
                   "line 50");
    }
  }
  // Blank lines between and after the sections belong to none.
  EXPECT_EQ(read(whole + "\r\n  \n" + whole + "\n").size(), 2U);
}

// The file is claimed from its first line: a data type followed by "(Format vNN with N text
// lines)". A missing part, a leading blank line or empty text is not claimed. Refused types are
// still claimed so their refusal can name them.
TEST(CosmosFile, IsClaimedByContent) {
  const std::string whole = Section().text();
  EXPECT_TRUE(cosmos::is_cosmos(whole));
  EXPECT_TRUE(cosmos::is_cosmos(Section().text("\r\n")));
  Section uncorrected;
  uncorrected.type = "Uncorrected acceleration";
  EXPECT_TRUE(cosmos::is_cosmos(uncorrected.text()));
  // A data type it refuses is still a COSMOS file, refused with its name.
  Section spectra;
  spectra.type = "Response spectra";
  EXPECT_TRUE(cosmos::is_cosmos(spectra.text()));
  EXPECT_FALSE(cosmos::is_cosmos("(Format v01.20 with 13 text lines)\n"));
  EXPECT_FALSE(
      cosmos::is_cosmos("Corrected acceleration    (Format v01.20)\n"));
  EXPECT_FALSE(cosmos::is_cosmos("\n" + whole));
  EXPECT_FALSE(cosmos::is_cosmos(
      "Corrected accelerogram   99999-S0001-26345.12       Chan  1:  360 "
      "Deg\n"));
  EXPECT_FALSE(cosmos::is_cosmos(""));
  // formats::read_channels chooses the COSMOS reader from the content and records the format's
  // name on each channel.
  const Channels channels =
      formats::read_channels(whole, "st.v2c", Quantity::kAcceleration);
  ASSERT_EQ(channels.size(), 1U);
  EXPECT_EQ(channels[0].format, "COSMOS");
}

TEST(CosmosFile, RecordFileNames) {
  // .v2c and .v1c are accepted in any case, only as the final extension; table_stem strips that
  // extension.
  for (const char *name : {"a.v2c", "a.V2c", "B.V2C", "a.v1c", "a.V1C"}) {
    EXPECT_TRUE(formats::is_record_file_name(name)) << name;
  }
  for (const char *name : {"a.v2c.txt", "a.v0c", "v2c", "a.v3c"}) {
    EXPECT_FALSE(formats::is_record_file_name(name)) << name;
  }
  EXPECT_EQ(formats::table_stem("CE13122.V2c"), "CE13122");
  EXPECT_EQ(formats::table_stem("ce13122.v1C"), "ce13122");
}

} // namespace

// Where a COSMOS strong-motion file (format v01.20, as the data centres
// publish .V2c and .V1c files) keeps what cdmg2csv-v2 reads: the one
// description of that layout, used by the COSMOS reader, the test fixtures
// and the benchmarks. (The fixture generator reads the constants below from
// this file, so each stays one `inline constexpr` line with a literal.)
//
// A file holds one section or several one after another, LF or CR-LF: each
// section is one quantity of one channel (its acceleration, and where the
// file has them its velocity and its displacement, each a section of its
// own), laid out so:
//
//   line 1        the data type in columns 1 to 25 ("Corrected
//                 acceleration", "Uncorrected acceleration", "Velocity",
//                 "Displacement"), then "(Format v01.20 with 13 text
//                 lines)": the text lines, this one included
//   line 5        "Statn No: 05- 13122  Code:CE-13122  CGS  Riverside -
//                 6th & Orange": the station number after the network's,
//                 its code, the agency and the station's name
//   line 8        "Rcrd start time:10/16/1999, 09:47:05.000 UTC (Q=5) ..."
//   line 9        "Sta Chan   1: 360 deg (Rcrdr Chan  1) Location: ...":
//                 the station's channel number, the orientation in words,
//                 the recorder's channel number, the sensor's location
//   line 13       (the last text line) "Values used when parameter or data
//                 value is unknown/unspecified:   -999, -999.00": the
//                 integer and the real that stand for an unknown value;
//                 text writes an unknown as "?"
//   then          " 100 Integer-header values follow on  10 lines, Format=
//                 (10I8)" and the values: count, lines and format as the
//                 line gives them
//   then          " 100 Real-header values follow on  20 lines, Format=
//                 (5F15.6)" and the values, likewise
//   then          "   6 Comment line(s) follow, each starting with a "|":"
//                 and those lines
//   then          the data line: "   42000 acceleration pts, approx  210
//                 secs, units=cm/sec2(04),Format=(1E15.6)" or "   13400
//                 acceleration pts, approx  67 secs, units=g.     (02)Format=
//                 (8f9.6)": the count, the units with their code in
//                 parentheses, and the Fortran format (nFw.d) or (nEw.d) of
//                 the values: n values a line in fields of w columns, so
//                 that values may touch; the last line may be short
//   then          the values, and "End-of-data for Chan  1 acceleration"
//
// Header values are numbered from 1. Integer value 54 is the orientation
// (a code, below); real value 62 is the interval in milliseconds (value 34
// is something else, though it often looks like one); real values 64 and
// 65 are the peak of the section, in its units, and its time in seconds;
// real values 1 and 2 the station's latitude (north) and longitude (east).
#ifndef CDMG2CSV_V2_FORMATS_COSMOS_LAYOUT_HPP
#define CDMG2CSV_V2_FORMATS_COSMOS_LAYOUT_HPP

#include <string_view>

namespace cosmos_layout {

// Line 1.
inline constexpr int kTypeColumns = 25;
inline constexpr std::string_view kFormatWords = "(Format v";
inline constexpr std::string_view kVersion = "01.20";
inline constexpr std::string_view kWithWord = "with";
inline constexpr std::string_view kTextLinesWords = "text lines)";

// The text lines, numbered from line 1, and their words (in any case).
inline constexpr int kStationLine = 5;
inline constexpr int kStartTimeLine = 8;
inline constexpr int kChannelLine = 9;
inline constexpr int kUnknownLine = 13; // the last of the published 13
inline constexpr std::string_view kStationNumberWords = "Statn No:";
inline constexpr std::string_view kStationCodeWord = "Code:";
inline constexpr std::string_view kStartTimeWords = "Rcrd start time:";
inline constexpr std::string_view kStationChannelWords = "Sta Chan";
inline constexpr std::string_view kRecorderChannelWords = "(Rcrdr Chan";
inline constexpr std::string_view kLocationWord = "Location:";
inline constexpr std::string_view kUnknownWords = "unknown/unspecified:";
inline constexpr std::string_view kUnknownText = "?";
// The unknown values when the file names none.
inline constexpr int kUnknownInteger = -999;
inline constexpr double kUnknownReal = -999.0;

// The lines that open the headers and the comments, and the data line.
inline constexpr std::string_view kIntegerHeaderWords =
    "Integer-header values follow on";
inline constexpr std::string_view kRealHeaderWords =
    "Real-header values follow on";
inline constexpr std::string_view kCommentWords = "Comment line(s) follow";
inline constexpr char kCommentMark = '|';
inline constexpr std::string_view kUnitsWords = "units=";
inline constexpr std::string_view kFormatEquals = "Format=";
inline constexpr std::string_view kEndOfData = "End-of-data for Chan";

// The headers as published files write them; the reader takes what each
// header's line says.
inline constexpr int kIntegerValues = 100;
inline constexpr int kIntegerLines = 10;
inline constexpr std::string_view kIntegerFormat = "(10I8)";
inline constexpr int kRealValues = 100;
inline constexpr int kRealLines = 20;
inline constexpr std::string_view kRealFormat = "(5F15.6)";
inline constexpr int kTextLines = 13;

// Header values, numbered from 1.
inline constexpr int kLatitudeValue = 1;     // real, degrees north
inline constexpr int kLongitudeValue = 2;    // real, degrees east
inline constexpr int kNotIntervalValue = 34; // real; not the interval
inline constexpr int kOrientationValue = 54; // integer, a code below
inline constexpr int kIntervalValue = 62;    // real, milliseconds
inline constexpr int kPeakValue = 64;        // real, in the data's units
inline constexpr int kPeakTimeValue = 65;    // real, seconds
inline constexpr int kMillisecondsPerSecond = 1000;

// Orientation codes: 1 to 360 an azimuth in degrees, or one of these.
inline constexpr int kMaxAzimuth = 360;
inline constexpr int kUp = 400;
inline constexpr int kDown = 401;
inline constexpr int kVertical = 402;
inline constexpr int kRadial = 500;
inline constexpr int kTransverse = 501;
inline constexpr int kLongitudinal = 600;
inline constexpr int kTangential = 601;
inline constexpr int kH1 = 700;
inline constexpr int kH2 = 701;
inline constexpr int kOther = 2000;

// Units codes of the data line.
inline constexpr int kUnitsG = 2;
inline constexpr int kUnitsCmPerSec2 = 4;
inline constexpr int kUnitsCmPerSec = 5;
inline constexpr int kUnitsCm = 6;

// cm/s² in one g: standard gravity, by which values in g are written to
// the table in cm/s².
inline constexpr double kStandardGravity = 980.665;

static_assert(kUnknownLine == kTextLines);
static_assert(kChannelLine < kUnknownLine);

} // namespace cosmos_layout

#endif

// Where a PEER NGA record file (.AT2, .VT2, .DT2), as the PEER ground-motion
// database publishes it, keeps what cdmg2csv-v2 reads: the one description
// of that layout, used by the PEER NGA reader, the test fixtures and the
// benchmark. (The fixture generator reads the constants below from this
// file, so each stays one `inline constexpr` line with a literal.)
//
// A file holds one quantity of one component (channel) of a record: the
// accelerations (.AT2), velocities (.VT2) or displacements (.DT2). A record
// is the files of one folder or .zip.
//
//   line 1   "PEER NGA STRONG MOTION DATABASE RECORD", or in older files
//            "PEER STRONG MOTION DATABASE RECORD. PROCESSING BY PACIFIC
//            ENGINEERING."
//   line 2   event, date, station and component, comma-separated:
//            "Northridge-01, 1/17/1994, Pacoima Dam (upper left), 104"; the
//            component is the last field ("67", "337", "180 (USGS STATION
//            117)", "UP", "BHZ00") and the station the one before it; older
//            files write event and date in one field
//   line 3   the quantity and its units: "ACCELERATION TIME SERIES IN UNITS
//            OF G", "VELOCITY ... IN UNITS OF CM/S", "DISPLACEMENT ... IN
//            UNITS OF CM"; older files "TIME HISTORY", perhaps followed by
//            the filter points
//   line 4   "NPTS=   7999, DT=   .0050 SEC," (a trailing comma and blanks
//            possible) or, in older files, "3930 0.00500 NPTS, DT"
//   line 5 on  the values, five a line in fields of 15 columns (E15.7); the
//            last line partial, perhaps padded with blanks. There is no end
//            marker: NPTS says how many values the file holds.
//
// Lines end with LF or CR-LF.
#ifndef CDMG2CSV_V2_FORMATS_PEER_NGA_LAYOUT_HPP
#define CDMG2CSV_V2_FORMATS_PEER_NGA_LAYOUT_HPP

#include <string_view>

namespace peer_nga_layout {

inline constexpr int kTitleLine = 1;
inline constexpr int kDescriptionLine = 2;
inline constexpr int kQuantityLine = 3;
inline constexpr int kCountLine = 4;
inline constexpr int kFirstValueLine = 5;
inline constexpr int kValuesPerLine = 5;
inline constexpr int kValueColumns = 15;
inline constexpr int kValueDecimals = 7; // E15.7

// Line 1, matched in any letter case.
inline constexpr std::string_view kTitle =
    "PEER NGA STRONG MOTION DATABASE RECORD";
inline constexpr std::string_view kOlderTitle =
    "PEER STRONG MOTION DATABASE RECORD. PROCESSING BY PACIFIC ENGINEERING.";

// Line 2: the fields and what parts them.
inline constexpr char kFieldSeparator = ',';

// Line 3: the quantity first, the units after the words "UNITS OF".
inline constexpr std::string_view kAccelerationWord = "ACCELERATION";
inline constexpr std::string_view kVelocityWord = "VELOCITY";
inline constexpr std::string_view kDisplacementWord = "DISPLACEMENT";
inline constexpr std::string_view kSeriesWords = "TIME SERIES";
inline constexpr std::string_view kOlderSeriesWords = "TIME HISTORY";
inline constexpr std::string_view kUnitsWords = "UNITS OF";
inline constexpr std::string_view kGravityUnits = "G";
inline constexpr std::string_view kVelocityUnits = "CM/S";
inline constexpr std::string_view kDisplacementUnits = "CM";

// Line 4: "NPTS=" and "DT=", or, older, the two numbers before "NPTS, DT".
inline constexpr std::string_view kCountWord = "NPTS";
inline constexpr std::string_view kIntervalWord = "DT";
inline constexpr std::string_view kIntervalUnits = "SEC";

// The extensions of the three files of a channel, in any letter case.
inline constexpr std::string_view kAccelerationExtension = ".AT2";
inline constexpr std::string_view kVelocityExtension = ".VT2";
inline constexpr std::string_view kDisplacementExtension = ".DT2";

// An acceleration in g is this many cm/s²: standard gravity.
inline constexpr double kStandardGravity = 980.665;

// Components that are vertical, in any letter case; so is a channel code
// whose third letter is Z ("HNZ", "BHZ00").
inline constexpr std::string_view kVerticalComponents[] = {"UP", "DWN", "DN",
                                                           "V",  "VER", "VERT"};

} // namespace peer_nga_layout

#endif

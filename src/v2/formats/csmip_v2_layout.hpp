// Where a channel of a corrected (Volume 2) record, as the state
// strong-motion program publishes it, keeps what cdmg2csv-v2 reads: the one
// description of that layout, used by the CSMIP V2 reader, the test fixtures
// and the benchmarks. (The fixture generators read the constants below from
// this file, so each stays one `inline constexpr` line with a literal.)
//
// A V2 file holds one channel or several one after another; each channel is
// a component file in the layout cdmg2csv reads (record_layout.hpp) followed
// by a velocity and a displacement block, and ends with a record that starts
// "/&". Files from before about 2000 are written in upper case and padded
// after the last "/&" record with Ctrl-Z bytes to a multiple of 128 bytes.
//
//   record 1    title: "Corrected accelerogram   89486-V3128-22354.02
//               Chan  1:  360 Deg" (station, recorder and event in the
//               identifier; the recorder's channel number and the
//               orientation after "Chan N:")
//   record 5    "Start time: 12/20/22, 10:34: 1.0 UTC"
//   record 6    "Station No. 89486   40.585N, 124.146W"
//   record 7    the station's name: "Fortuna - 701 S. Fortuna Blvd."
//   record 8    "Chan  1:  Long    (Sta Chn: 24)     Location: Bent 4: ..."
//               (the station's own channel number, when the station has
//               several recorders, and the sensor's location)
//   record 16   nt, the first value: "  2005 points of instrument- ..."
//   record 17   dt: "At equally-spaced intervals of   0.010  sec."
//   record 18   "Peak acceleration =  -388.166    cm/sec/sec  at   35.020   sec."
//   record 19   "Peak   velocity   =   -40.123    cm/sec      at   35.450   sec."
//   record 20   "Peak displacement =    -8.123    cm          at   36.010   sec."
//   records 26-32  integer header, 16 fields of five columns a record
//   records 33-45  real header, 8 fields of ten columns a record
//   record 46   caption of the accelerations: "  2005 points of accel data
//               equally spaced at 0.010 sec, in cm/sec2. (8f10.5)"
//   then        the accelerations, eight a record; the caption and values
//               of the velocity ("points of veloc data ... in cm/sec.") and
//               of the displacement ("points of displ data ... in cm."); the
//               record "/&" that ends the channel
#ifndef CDMG2CSV_V2_FORMATS_CSMIP_V2_LAYOUT_HPP
#define CDMG2CSV_V2_FORMATS_CSMIP_V2_LAYOUT_HPP

#include "record_layout.hpp"

#include <string_view>

namespace csmip_v2_layout {

inline constexpr int kTitleRecord = 1;
inline constexpr int kStartTimeRecord = 5;
inline constexpr int kStationRecord = 6;
inline constexpr int kStationNameRecord = 7;
inline constexpr int kChannelRecord = 8;
inline constexpr int kCountRecord = 16;
inline constexpr int kIntervalRecord = 17;
inline constexpr int kPeakAccelerationRecord = 18;
inline constexpr int kPeakVelocityRecord = 19;
inline constexpr int kPeakDisplacementRecord = 20;
inline constexpr int kIntegerHeaderRecord = 26;
inline constexpr int kIntegerHeaderRecords = 7;
inline constexpr int kIntegersPerRecord = 16;
inline constexpr int kIntegerColumns = 5;
inline constexpr int kRealHeaderRecord = 33;
inline constexpr int kRealHeaderRecords = 13;
inline constexpr int kRealsPerRecord = 8;
inline constexpr int kRealColumns = 10;
inline constexpr int kCaptionRecord = 46;
inline constexpr int kSamplesPerRecord = 8;
inline constexpr int kSampleColumns = 10;
// Files are padded to a multiple of this many bytes with kPadding.
inline constexpr int kPaddingBlock = 128;
inline constexpr char kPadding = '\x1a';

// Words of the header, matched in any letter case.
inline constexpr std::string_view kChannelWord = "Chan";       // "Chan  1:"
inline constexpr std::string_view kStationChannelWords = "Sta Chn:";
inline constexpr std::string_view kLocationWord = "Location:";
inline constexpr std::string_view kStartTimeWords = "Start time:";
inline constexpr std::string_view kStationWords = "Station No.";
inline constexpr std::string_view kPeakWord = "Peak";

// The converter reads the same records of a channel.
static_assert(kTitleRecord == layout::kTitleRecord);
static_assert(kCountRecord == layout::kCountRecord);
static_assert(kIntervalRecord == layout::kIntervalRecord);
static_assert(kCaptionRecord == layout::kCaptionRecord);
static_assert(kSamplesPerRecord == layout::kSamplesPerRecord);
static_assert(kSampleColumns == layout::kSampleColumns);
static_assert(kIntegerHeaderRecord + kIntegerHeaderRecords == kRealHeaderRecord);
static_assert(kRealHeaderRecord + kRealHeaderRecords == kCaptionRecord);

} // namespace csmip_v2_layout

#endif

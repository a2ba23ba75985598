// The CSMIP V2 reader: what it takes from a channel's header, how it cuts
// a file into channels, and what it refuses.
#include "component_records.hpp"
#include "formats/csmip_v2.hpp"
#include "formats/formats.hpp"
#include "record_error.hpp"
#include "v2_channel.hpp"

#include <gtest/gtest.h>

namespace {

// Reads the bytes under the name "st.v2" for one quantity and expects exactly one channel. If none
// comes back, at(0) throws, so the test fails with an exception rather than reading past the end.
Channel only_channel(const std::string &bytes,
                     Quantity wanted = Quantity::kAcceleration) {
  // The name passed here comes back as channel.source, and it appears in the refusal messages as
  // "(360 Deg, st.v2)".
  const Channels channels = csmip_v2::read_csmip_v2(bytes, "st.v2", wanted);
  EXPECT_EQ(channels.size(), 1U);
  return channels.at(0);
}

// Returns the RecordError's message, or a sentinel text when the read succeeds, so EXPECT_EQ shows
// both outcomes as plain strings. Any other exception type escapes and fails the test.
std::string refusal(const std::string &bytes) {
  try {
    csmip_v2::read_csmip_v2(bytes, "st.v2", Quantity::kAcceleration);
  } catch (const RecordError &error) {
    return error.what();
  }
  return "(read without a refusal)";
}

TEST(CsmipV2Header, TakesWhatTheHeaderGives) {
  const V2Channel written;
  // CRLF line ends are used here, so the header is read the same whatever line end the file uses.
  const Channel channel = only_channel(written.text("\r\n"));
  EXPECT_EQ(channel.station_number, 1);
  EXPECT_EQ(channel.recorder_channel, 1);
  EXPECT_EQ(channel.recorder, "S0001");
  EXPECT_EQ(channel.orientation, "360 Deg");
  EXPECT_EQ(channel.location, "Free field");
  EXPECT_FALSE(channel.vertical);
  // dt_text keeps the interval exactly as the header writes it, while dt is its parsed value.
  EXPECT_EQ(channel.dt_text, "0.010");
  EXPECT_DOUBLE_EQ(channel.dt, 0.010);
  EXPECT_EQ(channel.source, "st.v2");
  ASSERT_TRUE(channel.of(Quantity::kAcceleration));
  const Series &series = *channel.of(Quantity::kAcceleration);
  // nt is the count the header states and values is the number of samples actually counted, so a
  // file that disagrees with itself would show here.
  EXPECT_EQ(series.nt, 8);
  EXPECT_EQ(series.values, 8);
  EXPECT_EQ(series.units, "cm/sec/sec");
  ASSERT_TRUE(series.peak.has_value());
  EXPECT_DOUBLE_EQ(series.peak->value, -4.0);
  EXPECT_DOUBLE_EQ(series.peak->time, 0.03);
  // The default text carries a velocity block (its caption is searched for below), but a read for
  // acceleration fills only the acceleration series.
  EXPECT_FALSE(channel.of(Quantity::kVelocity));
}

TEST(CsmipV2Header, ComponentEndsWithTheAccelerations) {
  const V2Channel written;
  const std::string bytes = written.text("\r\n");
  const Channel channel = only_channel(bytes);
  // The component is the channel's bytes up to, but not including, the velocity caption: the
  // header plus the acceleration block, with the CRLF ends kept as written.
  EXPECT_EQ(channel.of(Quantity::kAcceleration)->component,
            bytes.substr(0, bytes.find("     8 points of veloc")));
}

TEST(CsmipV2Header, StationFacts) {
  V2Channel written;
  written.start_time = "Start time: 12/20/22, 10:34: 1.0 UTC";
  written.station = "Station No. 89486   40.585N, 124.146W";
  written.station_name = "Fortuna - 701 S. Fortuna Blvd.";
  // The station record gives the code and the coordinates, and the "Start time: " prefix is
  // dropped from the start time. N gives a positive latitude and W a negative longitude.
  const Station station = only_channel(written.text()).station;
  EXPECT_EQ(station.start_time, "12/20/22, 10:34: 1.0 UTC");
  EXPECT_EQ(station.code, "89486");
  EXPECT_EQ(station.name, "Fortuna - 701 S. Fortuna Blvd.");
  ASSERT_TRUE(station.latitude && station.longitude);
  EXPECT_DOUBLE_EQ(*station.latitude, 40.585);
  EXPECT_DOUBLE_EQ(*station.longitude, -124.146);
  // This second pass checks the upper-case record, with S giving a negative latitude and E a
  // positive longitude. A start-time record without its prefix gives no start time, and an empty
  // name record gives no name.
  written.station = "STATION NO. 36456   34.000S, 118.500E";
  written.start_time = "Header text";
  written.station_name = "";
  const Station upper = only_channel(written.text()).station;
  EXPECT_EQ(upper.code, "36456");
  EXPECT_DOUBLE_EQ(*upper.latitude, -34.0);
  EXPECT_DOUBLE_EQ(*upper.longitude, 118.5);
  EXPECT_FALSE(upper.start_time);
  EXPECT_FALSE(upper.name);
}

TEST(CsmipV2Header, VelocityAndDisplacementAsComponentsOfTheirOwn) {
  V2Channel written;
  // These lines replace what follows the acceleration samples. "0.30000-100.40000" holds two
  // touching values, and the split string literal only keeps the displacement line's width.
  written.after = {
      "     8 points of veloc data equally spaced at 0.010 sec, in cm/sec.",
      "   0.10000   0.20000   0.30000-100.40000   0.50000   0.60000",
      "   0.70000   0.80000",
      "     7 points of displ data equally spaced at 0.010 sec, in cm.",
      "   1.00000   2.00000   3.00000   4.00000   5.00000   6.00000   7.0000"
      "0",
      "/&"};
  written.velocity_peak =
      "Peak   velocity   =   -100.400    cm/sec      at    0.030   sec.";
  const std::string bytes = written.text("\r\n");
  // Read for velocity, the same bytes give a channel holding only the velocity series.
  const Channel velocity = only_channel(bytes, Quantity::kVelocity);
  EXPECT_FALSE(velocity.of(Quantity::kAcceleration));
  ASSERT_TRUE(velocity.of(Quantity::kVelocity));
  const Series &series = *velocity.of(Quantity::kVelocity);
  EXPECT_EQ(series.nt, 8);
  EXPECT_EQ(series.values, 8);
  EXPECT_EQ(series.units, "cm/sec");
  ASSERT_TRUE(series.peak);
  EXPECT_DOUBLE_EQ(series.peak->value, -100.4);
  // The component: the title, nt on record 16, dt on record 17, the
  // caption on record 46, the values as written, eight a record.
  const std::vector<std::string> records =
      component_records(series.component);
  // The vector index is the record number minus one, so records[15] is record 16 and records[46]
  // is record 47, the single record of samples.
  ASSERT_EQ(records.size(), 47U);
  EXPECT_EQ(records[0], written.title);
  EXPECT_EQ(records[15], "8 samples");
  EXPECT_EQ(records[16], "0.010 seconds between samples");
  EXPECT_EQ(records[45], written.after[0]);
  // The touching values come out separated: each value is written with one leading space, in the
  // text the file gave it.
  EXPECT_EQ(records[46], " 0.10000 0.20000 0.30000 -100.40000 0.50000 "
                         "0.60000 0.70000 0.80000");
  // The same bytes read for displacement give the second block, whose caption states seven points.
  const Channel displacements = only_channel(bytes, Quantity::kDisplacement);
  ASSERT_TRUE(displacements.of(Quantity::kDisplacement));
  EXPECT_EQ(displacements.of(Quantity::kDisplacement)->nt, 7);
  EXPECT_EQ(displacements.of(Quantity::kDisplacement)->values, 7);
  // A channel without the blocks holds neither.
  EXPECT_FALSE(only_channel(V2Channel{}.text(), Quantity::kDisplacement)
                   .of(Quantity::kDisplacement));
}

TEST(CsmipV2Header, OldUpperCaseRecords) {
  V2Channel written;
  // The old form is entirely upper case. The orientation is taken from the title's "CHAN  1:  90
  // DEG", and the recorder from the middle field of "36456-S4384-83123.01".
  written.title = "CORRECTED ACCELEROGRAM   36456-S4384-83123.01       CHAN  "
                  "1:  90 DEG     FROM";
  written.channel_record = "CHAN  1:  90 DEG    LOCATION: FREEFIELD";
  written.interval = "AT EQUALLY-SPACED INTERVALS OF    .020  SEC.";
  written.peak =
      "PEAK ACCELERATION =  -267.957    CM/SEC/SEC  AT   10.940   SEC.";
  const Channel channel = only_channel(written.text());
  EXPECT_EQ(channel.orientation, "90 DEG");
  EXPECT_EQ(channel.recorder, "S4384");
  EXPECT_EQ(channel.location, "FREEFIELD");
  // The interval keeps its leading-dot text ".020", and the units keep their upper case.
  EXPECT_EQ(channel.dt_text, ".020");
  EXPECT_DOUBLE_EQ(channel.dt, 0.02);
  const Series &series = *channel.of(Quantity::kAcceleration);
  EXPECT_EQ(series.units, "CM/SEC/SEC");
  ASSERT_TRUE(series.peak.has_value());
  EXPECT_DOUBLE_EQ(series.peak->value, -267.957);
  EXPECT_DOUBLE_EQ(series.peak->time, 10.94);
}

// When the channel record has "(Sta Chn: N)", N is the station number; otherwise the station
// number is the record's Chan number. The location runs to the end of the record, colons included.
TEST(CsmipV2Header, StationChannelNumberOfASecondRecorder) {
  const struct {
    const char *title;
    const char *channel_record;
    int station;
    int recorder_channel;
    const char *orientation;
    const char *location;
  } cases[] = {
      {"Corrected accelerogram   24704-C1002-26345.01       Chan  1:  Long",
       "Chan  1:  Long    (Sta Chn: 24)     Location: Bent 4: South Column, "
       "Grnd Level",
       24, 1, "Long", "Bent 4: South Column, Grnd Level"},
      {"CORRECTED ACCELEROGRAM   36456-S4384-83123.01       CHAN 12: UP",
       "CHAN 12: UP       (STA CHN: 14)     LOCATION: FREEFIELD", 14, 12, "UP",
       "FREEFIELD"},
      // A channel of the first recorder: its station number is its Chan N.
      {"Corrected accelerogram   24704-C1001-26345.01       Chan  3:  Tran",
       "Chan  3:  Tran    Location: Abutment 1", 3, 3, "Tran", "Abutment 1"},
  };
  for (const auto &each : cases) {
    V2Channel written;
    written.title = each.title;
    written.channel_record = each.channel_record;
    const Channel channel = only_channel(written.text());
    // On a failure, the channel record is printed to identify the case.
    EXPECT_EQ(channel.station_number, each.station) << each.channel_record;
    EXPECT_EQ(channel.recorder_channel, each.recorder_channel);
    EXPECT_EQ(channel.orientation, each.orientation);
    EXPECT_EQ(channel.location, each.location);
  }
}

// The expected counts fix where the reader splits: a sign right after digits starts a new value in
// the first and third cases but stays an exponent in the second. A blank sample line adds nothing,
// and commas separate values.
TEST(CsmipV2Header, CountsTouchingValuesAsTheConverterReadsThem) {
  const struct {
    std::vector<std::string> samples;
    std::int64_t values;
  } cases[] = {
      {{"-55.60712-177.19197   1.00000"}, 3},
      {{"   1.5-3   2.5+2"}, 2},              // exponents, not new values
      {{"  -0.01474-0.01480", "", "   3.00000"}, 3},
      {{"1.0,2.0, 3.0"}, 3},
  };
  for (const auto &each : cases) {
    V2Channel written;
    written.samples = each.samples;
    EXPECT_EQ(only_channel(written.text()).of(Quantity::kAcceleration)->values,
              each.values)
        << each.samples.front();
  }
}

TEST(CsmipV2File, ChannelsOneAfterAnotherWithPadding) {
  V2Channel first;
  V2Channel second;
  second.title = "Corrected accelerogram   99999-S0001-26345.12       Chan  2: "
                 " Up     from";
  second.channel_record = "Chan  2:  Up";
  // The file ends in 108 bytes of '\x1a' after the last channel, and the reader must pass over
  // them without refusing.
  const std::string padding(108, '\x1a');
  const Channels channels = csmip_v2::read_csmip_v2(
      first.text("\r\n") + "\r\n" + second.text("\r\n") + padding, "st.v2",
      Quantity::kAcceleration);
  ASSERT_EQ(channels.size(), 2U);
  // Chan 2 has no "(Sta Chn: ...)", so its station number is 2. "Up" makes it vertical, and with
  // no "Location:" in its record the location is empty.
  EXPECT_EQ(channels[1].station_number, 2);
  EXPECT_TRUE(channels[1].vertical);
  EXPECT_EQ(channels[1].location, "");
}

// Each case pairs the input bytes with the exact refusal text expected.
TEST(CsmipV2File, Refusals) {
  const V2Channel channel;
  const std::string whole = channel.text();
  V2Channel no_number;
  no_number.title = "Corrected accelerogram   99999-S0001-26345.12";
  V2Channel no_count;
  no_count.count = "    points";
  V2Channel no_interval;
  no_interval.interval = "Sampled every 0.010 sec.";
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {whole.substr(0, whole.rfind("/&")),
       "not a complete V2 file: channel 1 ends without its /& record"},
      {whole + "junk after the end\n",
       "not a V2 file: record 1 of a channel names no channel"},
      {whole + whole.substr(0, whole.size() / 2),
       "not a complete V2 file: channel 1 ends without its /& record"},
      {no_number.text(),
       "not a V2 file: record 1 of a channel names no channel"},
      {no_count.text(),
       "channel 1 (360 Deg, st.v2): record 16 gives no sample count"},
      {no_interval.text(),
       "channel 1 (360 Deg, st.v2): record 17 gives no interval"},
      {whole.substr(0, whole.find("Header text record 30")) + "/&\n",
       "channel 1 (360 Deg, st.v2): the channel ends at record 30, before "
       "its samples (record 46)"},
      {"\n\n", "not a V2 file: no channel in it"},
  };
  for (const auto &each : cases) {
    // On a failure, the first 80 bytes of the input are printed.
    EXPECT_EQ(refusal(each.bytes), each.reason) << each.bytes.substr(0, 80);
  }
}

TEST(CsmipV2File, IsClaimedByContent) {
  const V2Channel channel;
  V2Channel upper;
  upper.title = "CORRECTED ACCELEROGRAM   36456-S4384-83123.01       CHAN  1:"
                "  90 DEG";
  // The format is recognised by content: a leading blank line and an all upper-case title are both
  // accepted, while a PEER title and empty text are not.
  EXPECT_TRUE(csmip_v2::is_csmip_v2("\n" + channel.text()));
  EXPECT_TRUE(csmip_v2::is_csmip_v2(upper.text()));
  EXPECT_FALSE(csmip_v2::is_csmip_v2("PEER NGA STRONG MOTION DATABASE RECORD\n"));
  EXPECT_FALSE(csmip_v2::is_csmip_v2(""));
  // A ".v2" name alone does not make CSV text readable: the formats module throws RecordError for
  // it.
  EXPECT_THROW(formats::read_channels("time,a,b,c\n", "t.v2",
                                      Quantity::kAcceleration),
               RecordError);
}

TEST(CsmipV2File, VerticalOrientations) {
  // Lower-case and abbreviated forms count as vertical. "Upper" and "Uphill" are horizontal, so a
  // word merely starting with "Up" is not enough.
  for (const char *vertical : {"Up", "UP", "Down", "Vert", "vertical", "Z"}) {
    EXPECT_TRUE(csmip_v2::is_vertical(vertical)) << vertical;
  }
  for (const char *horizontal : {"360 Deg", "90 DEG", "Long", "Tran", "H1",
                                 "Upper", "Uphill"}) {
    EXPECT_FALSE(csmip_v2::is_vertical(horizontal)) << horizontal;
  }
}

} // namespace

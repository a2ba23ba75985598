// The PEER NGA reader: the header lines it takes (both forms of line 4,
// the component of line 2, the quantity and units of line 3), the values
// it writes into the component, and what it refuses.
#include "component_records.hpp"
#include "formats/formats.hpp"
#include "formats/peer_nga.hpp"
#include "formats/peer_nga_layout.hpp"
#include "record_error.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace peer = peer_nga_layout;

// A PEER NGA file, line by line, with the values five a line in fields of
// 15 columns.
struct PeerFile {
  // The file starts with the layout's current title. The older title, tested below, is also
  // accepted.
  std::string title = std::string(peer::kTitle);
  std::string description =
      "Synthetic-01, 12/12/2026, Fortuna Synthetic Site, 67";
  std::string quantity = "ACCELERATION TIME SERIES IN UNITS OF G";
  std::string count = "NPTS=      7, DT=   .0050 SEC,";
  // The values are in g. Each must fit within peer::kValueColumns characters, since text() pads it
  // on the left to that width.
  std::vector<std::string> values = {
      "0.1000000E+00",  "-0.2500000E-01", "0.3000000E-02", "0.0000000E+00",
      "-0.1234567E+01", "0.9999999E-05",  "0.5000000E+00"};
  // When set, the last, shorter value line is padded with spaces to a full line's width.
  bool pad_last_line = false;

  std::string text(const std::string &line_end = "\n") const {
    std::string out = title + line_end + description + line_end + quantity +
                      line_end + count + line_end;
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string &value = values[i];
      // Each value is right-aligned in its field; for example, "0.1000000E+00" is 13 characters
      // and gets 2 leading spaces in a 15-column field.
      line += std::string(peer::kValueColumns - value.size(), ' ') + value;
      if ((i + 1) % peer::kValuesPerLine == 0 || i + 1 == values.size()) {
        if (pad_last_line) {
          // resize only grows the last line here, since a full line already has this width.
          line.resize(peer::kValuesPerLine * peer::kValueColumns, ' ');
        }
        out += line + line_end;
        line.clear();
      }
    }
    return out;
  }
};

// The default source gives the channel its source text, and its stem "RSN1_SYN-067" becomes the
// merge key.
Channel only_channel(const std::string &bytes,
                     Quantity wanted = Quantity::kAcceleration,
                     const std::string &source = "RSN1_SYN-067.AT2") {
  const Channels channels = peer_nga::read_peer_nga(bytes, source, wanted);
  EXPECT_EQ(channels.size(), 1U);
  return channels.at(0);
}

// Returns the RecordError message, or a sentinel text when the read succeeds, and reads under the
// name "x.AT2".
std::string refusal(const std::string &bytes,
                    Quantity wanted = Quantity::kAcceleration) {
  try {
    peer_nga::read_peer_nga(bytes, "x.AT2", wanted);
  } catch (const RecordError &error) {
    return error.what();
  }
  return "(read without a refusal)";
}


TEST(PeerNgaHeader, BothFormsOfLineFour) {
  const struct {
    const char *line;
    std::int64_t npts;
    const char *dt_text;
    double dt;
  } cases[] = {
      {"NPTS=   7999, DT=   .0050 SEC,", 7999, ".0050", 0.005},
      {"NPTS=   7999, DT=   .0050 SEC,   ", 7999, ".0050", 0.005},
      {"NPTS=  9995, DT=   .0100 SEC", 9995, ".0100", 0.01},
      {"npts=12,dt=0.02 sec", 12, "0.02", 0.02},
      {"3930 0.00500 NPTS, DT", 3930, "0.00500", 0.005},
      {"  3930   .00500    NPTS, DT  ", 3930, ".00500", 0.005},
  };
  for (const auto &each : cases) {
    PeerFile written;
    written.count = each.line;
    EXPECT_TRUE(peer_nga::is_peer_nga(written.text())) << each.line;
    // The values are resized to NPTS, because a count that disagrees with the values is refused,
    // as the Refusals test shows.
    written.values.assign(static_cast<std::size_t>(each.npts), "0.1E-01");
    const Channel channel = only_channel(written.text());
    EXPECT_EQ(channel.dt_text, each.dt_text) << each.line;
    EXPECT_DOUBLE_EQ(channel.dt, each.dt) << each.line;
    EXPECT_EQ(channel.of(Quantity::kAcceleration)->nt, each.npts) << each.line;
  }
}

TEST(PeerNgaHeader, ClaimedByTitleAndLineFourNotByName) {
  PeerFile older;
  older.title = std::string(peer::kOlderTitle) + "  ";
  older.count = "7 .0050 NPTS, DT";
  EXPECT_TRUE(peer_nga::is_peer_nga(PeerFile{}.text("\r\n")));
  EXPECT_TRUE(peer_nga::is_peer_nga(older.text()));
  const auto with = [](auto change) {
    PeerFile file;
    change(file);
    return file.text();
  };
  const std::string not_mine[] = {
      "",
      PeerFile{}.text().substr(0, 100), // three lines
      with([](PeerFile &f) { f.title = "PEER STRONG MOTION DATABASE"; }),
      with([](PeerFile &f) { f.title = "Corrected accelerogram"; }),
      with([](PeerFile &f) { f.count = "NPTS=     , DT=   .0050 SEC,"; }),
      with([](PeerFile &f) { f.count = "NPTS=      7 DT"; }),
      with([](PeerFile &f) { f.count = "NPTS=     -7, DT=   .0050 SEC,"; }),
      with([](PeerFile &f) { f.count = "NPTS=      7, DT=   0.0 SEC,"; }),
      with([](PeerFile &f) { f.count = "3930 NPTS, DT"; }),
      with([](PeerFile &f) { f.count = "3930 0.00500"; }),
  };
  for (const std::string &bytes : not_mine) {
    EXPECT_FALSE(peer_nga::is_peer_nga(bytes)) << bytes.substr(0, 160);
  }
  // The formats module gives the file to this reader, whatever its name.
  const Channels channels = formats::read_channels(
      PeerFile{}.text(), "record.txt", Quantity::kAcceleration);
  ASSERT_EQ(channels.size(), 1U);
  EXPECT_EQ(channels[0].format, "PEER NGA");
}

TEST(PeerNgaHeader, ComponentAndStationOfLineTwo) {
  const struct {
    const char *line;
    const char *component;
    const char *station; // "" for none
    bool vertical;
  } cases[] = {
      {"Northridge-01, 1/17/1994, Pacoima Dam (upper left), 104", "104",
       "Pacoima Dam (upper left)", false},
      {"IMPERIAL VALLEY 10/15/79 2316, EL CENTRO ARRAY #9, 180 (USGS "
       "STATION 117)",
       "180 (USGS STATION 117)", "EL CENTRO ARRAY #9", false},
      {"Chi-Chi, Taiwan, 9/20/1999, CHY101, UP", "UP", "CHY101", true},
      {"Synthetic-03, 12/12/2026, Valley Station, BHZ00", "BHZ00",
       "Valley Station", true},
      {"Synthetic, 337", "337", "", false},
      {"no fields at all", "no fields at all", "", false},
  };
  for (const auto &each : cases) {
    PeerFile written;
    written.description = each.line;
    const Channel channel = only_channel(written.text());
    EXPECT_EQ(channel.orientation, each.component) << each.line;
    EXPECT_EQ(channel.station.name.value_or(""), each.station) << each.line;
    EXPECT_EQ(channel.vertical, each.vertical) << each.line;
    // The station number stays 0, and PEER files give no location, code or start time.
    EXPECT_EQ(channel.station_number, 0) << "numbered by the record";
    EXPECT_TRUE(channel.location.empty());
    EXPECT_FALSE(channel.station.code || channel.station.start_time);
  }
}

TEST(PeerNgaHeader, VerticalComponents) {
  // Vertical components are recognised in any case: words such as UP, DWN, V and VER, and
  // three-letter codes ending in Z, optionally followed by two characters. A bare "Z", a code with
  // three trailing digits, a code starting with a digit, or text after "UP" all count as
  // horizontal.
  for (const char *vertical : {"UP", "up", "DWN", "DN", "V", "VER", "Vert",
                               "HNZ", "BHZ00", "hhz", "EHZ10"}) {
    EXPECT_TRUE(peer_nga::is_vertical(vertical)) << vertical;
  }
  for (const char *horizontal :
       {"67", "337", "180 (USGS STATION 117)", "HNE", "BHN00", "HN1", "Z",
        "UP (USGS STATION 117)", "1HZ", "HNZ000", "NZ", "E", ""}) {
    EXPECT_FALSE(peer_nga::is_vertical(horizontal)) << horizontal;
  }
}

TEST(PeerNgaValues, AccelerationsInGAreWrittenInCentimetresPerSecondSquared) {
  PeerFile written;
  written.pad_last_line = true;
  // The padded last line and CRLF ends must read the same as the plain form.
  const Channel channel = only_channel(written.text("\r\n"));
  ASSERT_TRUE(channel.of(Quantity::kAcceleration));
  const Series &series = *channel.of(Quantity::kAcceleration);
  EXPECT_EQ(series.nt, 7);
  EXPECT_EQ(series.values, 7);
  // The units keep the file's text "G" even though the values are converted.
  EXPECT_EQ(series.units, "G");
  EXPECT_FALSE(series.peak) << "PEER files state no peak";
  const std::vector<std::string> records = component_records(series.component);
  ASSERT_EQ(records.size(), 47U);
  EXPECT_EQ(records[0], written.description);
  EXPECT_EQ(records[15], "7 samples");
  EXPECT_EQ(records[16], ".0050 seconds between samples");
  EXPECT_EQ(records[45], written.quantity);
  // value × 980.665 with 9 significant digits (-1210.69665 of
  // -1210.696647055, 0.00980664902 of 0.009806649019335).
  EXPECT_EQ(records[46], " 98.0665 -24.516625 2.941995 0 -1210.69665 "
                         "0.00980664902 490.3325");
  EXPECT_EQ(channel.source, "RSN1_SYN-067.AT2");
  // The merge key is the source with its extension removed.
  EXPECT_EQ(channel.merge_key, "RSN1_SYN-067");
}

// The units are the text after "IN UNITS OF", up to a period. For example, "CM/SEC. FILTER ..."
// gives "CM/SEC".
TEST(PeerNgaValues, ValuesInTheTablesUnitsKeepTheirText) {
  const struct {
    const char *quantity_line;
    Quantity quantity;
    const char *units;
  } cases[] = {
      {"VELOCITY TIME SERIES IN UNITS OF CM/S", Quantity::kVelocity, "CM/S"},
      {"VELOCITY TIME HISTORY IN UNITS OF CM/SEC. FILTER POINTS: HP=0.1 Hz",
       Quantity::kVelocity, "CM/SEC"},
      {"DISPLACEMENT TIME SERIES IN UNITS OF CM", Quantity::kDisplacement,
       "CM"},
      {"ACCELERATION TIME SERIES IN UNITS OF CM/S/S", Quantity::kAcceleration,
       "CM/S/S"},
  };
  for (const auto &each : cases) {
    PeerFile written;
    written.quantity = each.quantity_line;
    written.values = {".1234567E+02", "-.5000000E-03", "0.0000000E+00"};
    written.count = "NPTS=      3, DT=   .0050 SEC,";
    const Channel channel =
        only_channel(written.text(), each.quantity, "x.VT2");
    ASSERT_TRUE(channel.of(each.quantity)) << each.quantity_line;
    const Series &series = *channel.of(each.quantity);
    EXPECT_EQ(series.units, each.units);
    // In these units, the values pass through with their text unchanged, only separated by single
    // spaces.
    EXPECT_EQ(component_records(series.component).at(46),
              " .1234567E+02 -.5000000E-03 0.0000000E+00");
    // Read for another quantity, the file gives the channel alone.
    const Quantity other = each.quantity == Quantity::kDisplacement
                               ? Quantity::kVelocity
                               : Quantity::kDisplacement;
    // The header facts still come through: the component, the interval text and the merge key, "x"
    // from "x.VT2".
    const Channel alone = only_channel(written.text(), other, "x.VT2");
    EXPECT_FALSE(alone.of(each.quantity) || alone.of(other));
    EXPECT_EQ(alone.orientation, "67");
    EXPECT_EQ(alone.dt_text, ".0050");
    EXPECT_EQ(alone.merge_key, "x");
  }
}

// The extension is dropped in any case (AT2, vt2, Dt2) and the directory is kept. A ".txt" name
// keeps its extension, and a bare ".AT2" with no stem is kept whole.
TEST(PeerNgaValues, TheThreeFilesOfAChannelShareAKey) {
  const struct {
    const char *source;
    const char *key;
  } cases[] = {
      {"RSN1_A-067.AT2", "RSN1_A-067"},
      {"RSN1_A-067.vt2", "RSN1_A-067"},
      {"dir/RSN1.Dt2", "dir/RSN1"},
      {"RSN1.txt", "RSN1.txt"},
      {".AT2", ".AT2"},
  };
  for (const auto &each : cases) {
    EXPECT_EQ(
        only_channel(PeerFile{}.text(), Quantity::kAcceleration, each.source)
            .merge_key,
        each.key);
  }
}

TEST(PeerNgaValues, Refusals) {
  PeerFile short_file;
  // Dropping the last value leaves six where NPTS states seven.
  short_file.values.pop_back();
  PeerFile long_file;
  long_file.count = "NPTS=      5, DT=   .0050 SEC,";
  PeerFile bad_value;
  bad_value.values[6] = "0.5E+0X";
  PeerFile touching;
  // Unlike the V2 reader, touching values inside one field are not split: the whole 15-column
  // field must be one number.
  touching.values[1] = "1.0E+00-2.0E+00";
  PeerFile no_quantity;
  no_quantity.quantity = "TIME SERIES IN UNITS OF G";
  PeerFile inches;
  inches.quantity = "ACCELERATION TIME SERIES IN UNITS OF IN/S/S";
  PeerFile metres;
  metres.quantity = "VELOCITY TIME SERIES IN UNITS OF M/S";
  PeerFile no_units;
  no_units.quantity = "DISPLACEMENT TIME SERIES";
  const struct {
    std::string bytes;
    Quantity wanted;
    std::string reason;
  } cases[] = {
      {short_file.text(), Quantity::kAcceleration,
       "component 67: cut short: line 4 gives NPTS 7, but the file holds 6 "
       "acceleration values; download the record again"},
      {long_file.text(), Quantity::kAcceleration,
       "component 67: line 4 gives NPTS 5, but the file holds 7 acceleration "
       "values, more than it states"},
      {bad_value.text(), Quantity::kAcceleration,
       "component 67: line 6, columns 16-30: \"0.5E+0X\" is not a number"},
      {touching.text(), Quantity::kAcceleration,
       "component 67: line 5, columns 16-30: \"1.0E+00-2.0E+00\" is not a "
       "number"},
      {no_quantity.text(), Quantity::kAcceleration,
       "component 67: line 3 names no acceleration, velocity or "
       "displacement: \"TIME SERIES IN UNITS OF G\""},
      {inches.text(), Quantity::kAcceleration,
       "component 67: line 3 gives the acceleration in IN/S/S; cdmg2csv-v2 "
       "reads it in g or cm/s\u00b2"},
      {metres.text(), Quantity::kVelocity,
       "component 67: line 3 gives the velocity in M/S; cdmg2csv-v2 reads it "
       "in cm/s"},
      {no_units.text(), Quantity::kDisplacement,
       "component 67: line 3 gives no units for the displacement; "
       "cdmg2csv-v2 reads it in cm"},
      {PeerFile{}.text().substr(0, 40), Quantity::kAcceleration,
       "not a PEER NGA file: line 1 is not the database's title"},
  };
  for (const auto &each : cases) {
    EXPECT_EQ(refusal(each.bytes, each.wanted), each.reason);
  }
  // A file cut short of a quantity not wanted is not read that far.
  EXPECT_NO_THROW(only_channel(short_file.text(), Quantity::kVelocity));
}

TEST(PeerNgaFormats, RecordFileNamesAndTableStems) {
  // Record names end in .AT2, .VT2 or .DT2 in any case, or in .v2. A bare "AT2" with no dot does
  // not count.
  for (const char *name :
       {"RSN1.AT2", "rsn1.at2", "x.Vt2", "x.DT2", "chan001.v2"}) {
    EXPECT_TRUE(formats::is_record_file_name(name)) << name;
  }
  for (const char *name : {"RSN1.AT1", "x.csv", "AT2", ".txt"}) {
    EXPECT_FALSE(formats::is_record_file_name(name)) << name;
  }
  // table_stem drops the record extension in any case and keeps the rest of the name.
  EXPECT_EQ(formats::table_stem("RSN1_A-067.AT2"), "RSN1_A-067");
  EXPECT_EQ(formats::table_stem("quake.vt2"), "quake");
  EXPECT_EQ(formats::table_stem("quake.Dt2"), "quake");
}

} // namespace

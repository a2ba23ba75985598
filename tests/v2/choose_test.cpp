// Choosing the channels of a table, and the checks that make them one.
#include "choose.hpp"
#include "record_error.hpp"

#include <gtest/gtest.h>

namespace {

// Builds a channel that passes every table check by itself: an acceleration series whose header nt
// of 100 matches the 100 values it holds, and dt 0.01 written as "0.010". A recorder_channel of 0
// means the recorder channel equals the station number, so only tests that need the two to differ
// pass one.
Channel channel(int station, const char *orientation, bool vertical,
                const char *source = "st.v2", int recorder_channel = 0) {
  Channel made;
  made.station_number = station;
  made.recorder_channel = recorder_channel != 0 ? recorder_channel : station;
  made.orientation = orientation;
  made.vertical = vertical;
  made.source = source;
  Series series;
  series.nt = 100;
  series.values = 100;
  made.of(Quantity::kAcceleration) = series;
  made.dt = 0.01;
  made.dt_text = "0.010";
  return made;
}

// Runs call and returns the message of the RecordError it throws. Other exceptions propagate. A
// call that returns normally gives "(no refusal)", which matches no expected message, so the
// EXPECT_EQ fails and shows that text.
template <typename Call> std::string refusal(Call call) {
  try {
    call();
  } catch (const RecordError &error) {
    return error.what();
  }
  return "(no refusal)";
}

// Station numbers of the first three columns, in column order; columns must hold at least three
// channels.
std::vector<int> stations(const Columns &columns) {
  return {columns.channel(0).station_number, columns.channel(1).station_number,
          columns.channel(2).station_number};
}

constexpr Quantity kAcc = Quantity::kAcceleration;
constexpr RecordForm kFiles = RecordForm::kFiles;

// The channels are given out of order: horizontals 3 and 1, vertical 2. With no -c list the
// columns are the horizontals by ascending station number, then the vertical, so 3, 2, 1 becomes
// {1, 3, 2}.
TEST(Choose, HorizontalsInStationOrderThenTheVertical) {
  Channels channels = {channel(3, "90 Deg", false), channel(2, "Up", true),
                       channel(1, "360 Deg", false)};
  order_and_check_unique(channels);
  EXPECT_EQ(stations(choose_columns(channels, std::nullopt, kAcc, kFiles)),
            (std::vector<int>{1, 3, 2}));
}

// Without -c a choice is made only from three channels with one vertical. Otherwise the refusal
// counts channels and verticals and lists every channel as "station orientation" to pick three
// from.
TEST(Choose, WithoutMinusCNeedsThreeChannelsOneVertical) {
  const Channels six = {channel(1, "Up", true),    channel(2, "Long", false),
                        channel(3, "Tran", false), channel(4, "Up", true),
                        channel(5, "Long", false), channel(6, "Tran", false)};
  EXPECT_EQ(refusal([&] { choose_columns(six, std::nullopt, kAcc, kFiles); }),
            "6 channels, 2 of them vertical; choose three with -c A,B,C: 1 "
            "Up, 2 Long, 3 Tran, 4 Up, 5 Long, 6 Tran");
  const Channels flat = {channel(1, "360 Deg", false),
                         channel(2, "90 Deg", false),
                         channel(3, "180 Deg", false)};
  EXPECT_EQ(refusal([&] { choose_columns(flat, std::nullopt, kAcc, kFiles); }),
            "3 channels, none of them vertical; choose three with -c A,B,C: "
            "1 360 Deg, 2 90 Deg, 3 180 Deg");
}

TEST(Choose, FewerThanThreeChannelsAndWhatToDo) {
  // A file alone with too few channels is most likely one of a record's
  // one-channel files; a folder, .zip or -r record already holds them all.
  const Channels one = {channel(2, "Long", false)};
  const Channels two = {channel(1, "Up", true), channel(2, "Long", false)};
  // The hint follows the count message only for RecordForm::kLoneFile; for kFiles the same message
  // stands alone.
  const std::string hint = ": put the record's one-channel files in a "
                           "folder or a .zip, or name them together with -r "
                           "NAME FILE...";
  // Each case holds its channels by reference, which is valid because one and two outlive the
  // loop.
  const struct {
    const Channels &channels;
    RecordForm form;
    std::string refusal;
  } cases[] = {
      {one, RecordForm::kLoneFile,
       "1 channel, not vertical: 2 Long; a table needs three" + hint},
      {one, kFiles, "1 channel, not vertical: 2 Long; a table needs three"},
      {two, RecordForm::kLoneFile,
       "2 channels, 1 of them vertical: 1 Up, 2 Long; a table needs three" +
           hint},
      {two, kFiles,
       "2 channels, 1 of them vertical: 1 Up, 2 Long; a table needs three"},
  };
  for (const auto &each : cases) {
    EXPECT_EQ(refusal([&] {
                choose_columns(each.channels, std::nullopt, kAcc, each.form);
              }),
              each.refusal);
  }
}

TEST(Choose, MinusCNamesStationNumbersNotRecorderChannels) {
  // Recorder 2's Chan 1 to 3 are the station's channels 4 to 6.
  Channels channels = {
      channel(1, "Up", true, "chan001.v2"),
      channel(2, "Long", false, "chan002.v2"),
      channel(3, "Tran", false, "chan003.v2"),
      channel(4, "Up", true, "chan004.v2", 1),
      channel(5, "Long", false, "chan005.v2", 2),
      channel(6, "Tran", false, "CHAN006.V2", 3),
  };
  // -c names station numbers and the columns keep the order given, {4, 6, 5}, unsorted. Channel
  // 6's recorder channel is 3, so naming 3 picks station 3 instead.
  const Columns chosen =
      choose_columns(channels, StationNumbers{4, 6, 5}, kAcc, kFiles);
  EXPECT_EQ(stations(chosen), (std::vector<int>{4, 6, 5}));
  // Column 1 is station 6, whose source keeps the case it was given.
  EXPECT_EQ(chosen.channel(1).source, "CHAN006.V2");
  EXPECT_EQ(
      stations(choose_columns(channels, StationNumbers{1, 2, 3}, kAcc, kFiles)),
      (std::vector<int>{1, 2, 3}));
  // A number that no channel has is refused with the full list of channels.
  EXPECT_EQ(refusal([&] {
              choose_columns(channels, StationNumbers{4, 9, 5}, kAcc, kFiles);
            }),
            "unknown channel number 9; its channels: 1 Up, 2 Long, 3 Tran, 4 "
            "Up, 5 Long, 6 Tran");
}

// The refusal names where a duplicate station number came from: two sources give "appears in A and
// in B", one source gives "appears twice in S".
TEST(Choose, TwoChannelsWithOneStationNumberAreRefused) {
  Channels apart = {channel(1, "Up", true, "chan001.v2"),
                    channel(1, "Up", true, "chan004.v2")};
  EXPECT_EQ(refusal([&] { order_and_check_unique(apart); }),
            "station channel 1 appears in chan001.v2 and in chan004.v2");
  Channels together = {channel(2, "Up", true), channel(2, "Long", false)};
  EXPECT_EQ(refusal([&] { order_and_check_unique(together); }),
            "station channel 2 appears twice in st.v2");
}

// Columns holds pointers to these locals, which must outlive every check. The column order first,
// third, second is the order the interval refusal lists them, "1, 3, 2".
TEST(Choose, ColumnsMustMakeOneTable) {
  Channel first = channel(1, "360 Deg", false);
  Channel second = channel(2, "Up", true);
  Channel third = channel(3, "90 Deg", false);
  Columns columns;
  columns.channels = {&first, &third, &second};
  EXPECT_NO_THROW(check_columns(columns));

  // block refers into third's series, so each change below reaches the next check without
  // rebuilding columns.
  Series &block = *third.of(kAcc);
  // A header nt one above or one below the 100 values held is refused, and the refusal names both
  // numbers.
  block.nt = 101;
  EXPECT_EQ(refusal([&] { check_columns(columns); }),
            "channel 3 (90 Deg, st.v2): its header gives nt 101, but its "
            "acceleration block holds 100 values");
  block.nt = 99;
  EXPECT_EQ(refusal([&] { check_columns(columns); }),
            "channel 3 (90 Deg, st.v2): its header gives nt 99, but its "
            "acceleration block holds 100 values");
  // Zero samples gets its own refusal even though nt and the count of values agree.
  block.nt = 0;
  block.values = 0;
  EXPECT_EQ(refusal([&] { check_columns(columns); }),
            "channel 3 (90 Deg, st.v2): its header gives nt 0; a table needs "
            "at least one sample");
  block.nt = 100;
  block.values = 100;
  // The interval refusal lists each column's dt_text as written, in column order.
  second.dt = 0.005;
  second.dt_text = "0.005";
  EXPECT_EQ(refusal([&] { check_columns(columns); }),
            "the channels are sampled at different intervals (1 every 0.010 "
            "s, 3 every 0.010 s, 2 every 0.005 s); choose channels with one "
            "interval");
  // The same interval written otherwise is the same interval.
  second.dt = 0.01;
  // Only the written form of the interval differs here; dt equals the others, and the check
  // passes.
  second.dt_text = ".010";
  EXPECT_NO_THROW(check_columns(columns));
  // A quantity the channels do not hold.
  columns.quantity = Quantity::kVelocity;
  // channel() gives channels acceleration only, so the first column, channel 1, is refused for
  // velocity.
  EXPECT_EQ(refusal([&] { check_columns(columns); }),
            "channel 1 (360 Deg, st.v2) holds no velocity");
}

} // namespace

// Chooses the channels of a table and checks they make one.
#include "choose.hpp"

#include "record_error.hpp"

#include <algorithm>

namespace {

// plural(3, "channel", "channels") gives "3 channels"; a count of 1 gives "1 channel".
std::string plural(std::size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

void order_and_check_unique(Channels &channels) {
  // The stable sort keeps file order among equal numbers and puts equal numbers next to each
  // other, so comparing neighbours finds every duplicate.
  std::stable_sort(channels.begin(), channels.end(),
                   [](const Channel &a, const Channel &b) {
                     return a.station_number < b.station_number;
                   });
  for (std::size_t i = 1; i < channels.size(); ++i) {
    const Channel &before = channels[i - 1];
    const Channel &channel = channels[i];
    if (before.station_number == channel.station_number) {
      const std::string where =
          before.source == channel.source
              ? "twice in " + channel.source
              : "in " + before.source + " and in " + channel.source;
      throw RecordError("station channel " +
                        std::to_string(channel.station_number) +
                        " appears " + where);
    }
  }
}

std::string channel_list(const Channels &channels) {
  std::string list;
  for (const Channel &channel : channels) {
    if (!list.empty()) {
      list += ", ";
    }
    // Each channel appears as its number and orientation, as in "2 Up".
    list += std::to_string(channel.station_number) + " " + channel.orientation;
  }
  return list;
}

Columns choose_columns(const Channels &channels,
                       const std::optional<StationNumbers> &wanted,
                       Quantity quantity, RecordForm form) {
  Columns columns;
  columns.quantity = quantity;
  if (wanted) {
    for (std::size_t column = 0; column < columns.channels.size(); ++column) {
      const auto found = std::find_if(
          channels.begin(), channels.end(), [&](const Channel &channel) {
            // With -c, each wanted number is looked up in turn; a number that is missing stops the
            // search and lists what the record holds.
            return channel.station_number == (*wanted)[column];
          });
      if (found == channels.end()) {
        throw RecordError("unknown channel number " +
                          std::to_string((*wanted)[column]) +
                          "; its channels: " + channel_list(channels));
      }
      // The Columns points into `channels`, so it must not be used after that vector changes or
      // goes away.
      columns.channels[column] = &*found;
    }
    return columns;
  }
  std::vector<const Channel *> horizontals;
  std::vector<const Channel *> verticals;
  for (const Channel &channel : channels) {
    (channel.vertical ? verticals : horizontals).push_back(&channel);
  }
  // The default rule needs exactly three channels with one vertical. Four channels with one
  // vertical give "4 channels, 1 of them vertical; choose three with -c A,B,C: …".
  if (channels.size() != columns.channels.size() || verticals.size() != 1) {
    std::string counted = plural(channels.size(), "channel", "channels");
    if (channels.size() == 1) {
      counted += verticals.empty() ? ", not vertical" : ", vertical";
    } else {
      counted += ", " + (verticals.empty() ? std::string("none")
                                           : std::to_string(verticals.size())) +
                 " of them vertical";
    }
    // Fewer than three cannot make a table even with -c. Otherwise there are three or more
    // channels with the wrong number of verticals, and the refusal asks for -c.
    if (channels.size() < columns.channels.size()) {
      const std::string refusal =
          counted + ": " + channel_list(channels) + "; a table needs three";
      if (form == RecordForm::kLoneFile) {
        // Most likely one of a record's one-channel files, given as a
        // record of its own.
        throw RecordError(refusal +
                          ": put the record's one-channel files in a folder "
                          "or a .zip, or name them together with -r NAME "
                          "FILE...");
      }
      throw RecordError(refusal);
    }
    throw RecordError(counted + "; choose three with -c A,B,C: " +
                      channel_list(channels));
  }
  // The channels are in station order already.
  columns.channels = {horizontals[0], horizontals[1], verticals[0]};
  return columns;
}

void check_columns(const Columns &columns) {
  for (const Channel *channel : columns.channels) {
    const std::optional<Series> &series = channel->of(columns.quantity);
    if (!series) {
      throw RecordError(describe(*channel) + " holds no " +
                        quantity_name(columns.quantity));
    }
    if (series->nt <= 0) {
      throw RecordError(describe(*channel) + ": its header gives nt " +
                        std::to_string(series->nt) +
                        "; a table needs at least one sample");
    }
    // The block must hold exactly nt values, not more and not fewer.
    if (series->values != series->nt) {
      throw RecordError(describe(*channel) + ": its header gives nt " +
                        std::to_string(series->nt) + ", but its " +
                        quantity_name(columns.quantity) + " block holds " +
                        std::to_string(series->values) + " values");
    }
  }
  // Each interval is compared exactly with the first column's. The refusal shows each one as its
  // header writes it.
  const double dt = columns.channels[0]->dt;
  if (std::any_of(columns.channels.begin(), columns.channels.end(),
                  [&](const Channel *channel) { return channel->dt != dt; })) {
    std::string intervals;
    for (const Channel *channel : columns.channels) {
      intervals += (intervals.empty() ? "" : ", ") +
                   std::to_string(channel->station_number) + " every " +
                   channel->dt_text + " s";
    }
    throw RecordError("the channels are sampled at different intervals (" +
                      intervals + "); choose channels with one interval");
  }
}

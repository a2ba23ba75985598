// How messages name a channel, and the system-error form of a record's
// failure.
#include "channel.hpp"
#include "record_error.hpp"

#include <cstring>

std::string describe(const Channel &channel) {
  return "channel " + std::to_string(channel.station_number) + " (" +
         channel.orientation + ", " + channel.source + ")";
}

void throw_system_error(const std::string &reason, int error) {
  throw RecordError(reason + ": " + std::strerror(error));
}

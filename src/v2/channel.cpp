// How messages name a channel and its quantities, and the system-error
// form of a record's failure.
#include "channel.hpp"
#include "record_error.hpp"

#include <cstring>

const char *quantity_name(Quantity quantity) {
  switch (quantity) {
  case Quantity::kVelocity:
    return "velocity";
  case Quantity::kDisplacement:
    return "displacement";
  case Quantity::kAcceleration:
    // kAcceleration leaves the switch for the return below, which also answers any value outside
    // the enum.
    break;
  }
  return "acceleration";
}

const char *table_units(Quantity quantity) {
  switch (quantity) {
  case Quantity::kVelocity:
    return "cm/s";
  case Quantity::kDisplacement:
    return "cm";
  case Quantity::kAcceleration:
    break;
  }
  return "cm/s\u00b2";
}

std::string describe(const Channel &channel) {
  return "channel " + std::to_string(channel.station_number) + " (" +
         channel.orientation + ", " + channel.source + ")";
}

void throw_system_error(const std::string &reason, int error) {
  // The system's message for `error` follows the reason, after a colon.
  throw RecordError(reason + ": " + std::strerror(error));
}

// One channel of a record as every format reader gives it: who it is (the
// station's channel number, its recorder, orientation and location), what
// its header says, and each quantity it holds (acceleration, velocity,
// displacement) as a component file in the layout cdmg2csv reads.
#ifndef CDMG2CSV_V2_CHANNEL_HPP
#define CDMG2CSV_V2_CHANNEL_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Quantity { kAcceleration, kVelocity, kDisplacement };
inline constexpr std::size_t kQuantities = 3;

// "acceleration", "velocity", "displacement"; and the units every table of
// the command is in: "cm/s²", "cm/s", "cm".
const char *quantity_name(Quantity quantity);
const char *table_units(Quantity quantity);

// A peak the header states: the signed value and its time in seconds, in
// the units of the table.
struct HeaderPeak {
  double value = 0.0;
  double time = 0.0;
};

// One quantity of a channel.
struct Series {
  std::int64_t nt = 0;     // the samples its header states
  std::int64_t values = 0; // the values its block holds
  std::string units;       // as the file writes them ("cm/sec/sec", "g")
  std::optional<HeaderPeak> peak;
  // The series as a component file for cdmg2csv, in the table's units.
  std::string component;
};

// What the record says of its station; every field may be missing.
struct Station {
  std::optional<std::string> code; // "89486"
  std::optional<std::string> name; // "Fortuna - 701 S. Fortuna Blvd."
  std::optional<double> latitude;  // degrees north
  std::optional<double> longitude; // degrees east
  std::optional<std::string> start_time; // as the record writes it
};

struct Channel {
  // The station's own channel number, by which -c chooses; 0 when the
  // file does not give one (the record numbers such channels in file
  // order).
  int station_number = 0;
  // The recorder the channel was written by, and its channel number there;
  // the recorder is empty when the file does not name it.
  std::string recorder;
  int recorder_channel = 0;
  std::string orientation; // "360 Deg", "Up", "Long", ...
  std::string location;    // empty when the header gives none
  bool vertical = false;

  std::string dt_text; // the interval as the header writes it
  double dt = 0.0;     // and its value, in seconds
  std::array<std::optional<Series>, kQuantities> series;
  Station station;

  // The file of the record the channel came from, as the record names it,
  // and the name of its format ("CSMIP V2").
  std::string source;
  std::string format;
  // Channels of one record with the same non-empty key are one channel
  // whose quantities come in files of their own (PEER's .AT2, .VT2, .DT2).
  std::string merge_key;

  const std::optional<Series> &of(Quantity quantity) const {
    return series[static_cast<std::size_t>(quantity)];
  }
  std::optional<Series> &of(Quantity quantity) {
    return series[static_cast<std::size_t>(quantity)];
  }
};

using Channels = std::vector<Channel>;

// The three channels of a table, in column order, and the quantity the
// table holds of them.
struct Columns {
  Quantity quantity = Quantity::kAcceleration;
  std::array<const Channel *, 3> channels{};

  const Channel &channel(std::size_t column) const {
    return *channels[column];
  }
  // The series of the table's quantity of `column`; check_columns makes
  // sure there is one.
  const Series &series(std::size_t column) const {
    return *channels[column]->of(quantity);
  }
};

// "channel 3 (Up, chan001.v2)": how messages name a channel.
std::string describe(const Channel &channel);

#endif

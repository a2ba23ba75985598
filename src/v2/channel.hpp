// One channel of a record as every format reader gives it: who it is (the
// station's channel number, its recorder, orientation and location), what
// its header says (nt, dt, units, peak), and its samples as a component
// file in the layout cdmg2csv reads.
#ifndef CDMG2CSV_V2_CHANNEL_HPP
#define CDMG2CSV_V2_CHANNEL_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A peak the header states: the signed value and its time in seconds.
struct HeaderPeak {
  double value = 0.0;
  double time = 0.0;
};

struct Channel {
  // The station's own channel number, by which -c chooses.
  int station_number = 0;
  // The recorder the channel was written by, and its channel number there;
  // the recorder is empty when the file does not name it.
  std::string recorder;
  int recorder_channel = 0;
  std::string orientation; // "360 Deg", "Up", "Long", ...
  std::string location;    // empty when the header gives none
  bool vertical = false;

  std::int64_t nt = 0;     // the header's sample count
  std::int64_t values = 0; // the values its sample block holds
  std::string dt_text;     // the interval as the header writes it
  double dt = 0.0;         // and its value, in seconds
  std::string units;       // of the samples, as the header writes them
  std::optional<HeaderPeak> peak;

  // The file of the record the channel came from, as the record names it.
  std::string source;
  // The channel as a component file for cdmg2csv.
  std::string component;
};

using Channels = std::vector<Channel>;

// "channel 3 (Up, chan001.v2)": how messages name a channel.
std::string describe(const Channel &channel);

#endif

// V2 channels for the unit tests of cdmg2csv-v2, built record by record
// from the layout the reader uses: every record has a value that tests
// may change, and the rest of the header is filler text.
#ifndef CDMG2CSV_TESTS_V2_CHANNEL_HPP
#define CDMG2CSV_TESTS_V2_CHANNEL_HPP

#include <string>
#include <vector>

struct V2Channel {
  std::string title =
      "Corrected accelerogram   99999-S0001-26345.12       Chan  1:  360 Deg"
      "     from";
  std::string start_time = "Header text record 5";
  std::string station = "Header text record 6";
  std::string station_name = "Header text record 7";
  std::string channel_record = "Chan  1:  360 Deg    Location: Free field";
  std::string count = "     8 points of instrument- and baseline-corrected "
                      "accel, veloc and displ data";
  std::string interval = "At equally-spaced intervals of   0.010  sec.";
  std::string peak =
      "Peak acceleration =     -4.000    cm/sec/sec  at    0.030   sec.";
  std::string velocity_peak = "Header text record 19";
  std::string caption =
      "     8 points of accel data equally spaced at 0.010 sec, in cm/sec2.";
  std::vector<std::string> samples = {
      "   1.00000   2.00000   3.00000  -4.00000   1.50000   0.00000  -2.0000"
      "0   3.00000"};
  // The velocity block, then the record that ends the channel.
  std::vector<std::string> after = {
      "     8 points of veloc data equally spaced at 0.010 sec, in cm/sec.",
      "   0.10000   0.20000   0.30000   0.40000   0.50000   0.60000   0.7000"
      "0   0.80000",
      "/&  ----------  End of data for channel  1  ----------"};

  // The channel's records, each ended by `line_end`.
  std::string text(const std::string &line_end = "\n") const;
};

#endif

// The command line of cdmg2csv-v2, GNU style: options may follow the
// records, "--" ends them, and every long option has a short form.
#ifndef CDMG2CSV_V2_OPTIONS_HPP
#define CDMG2CSV_V2_OPTIONS_HPP

#include "choose.hpp"

#include <stdexcept>
#include <string>
#include <vector>

struct Options {
  enum class Action { kConvert, kList, kHelp, kVersion };
  Action action = Action::kConvert;
  std::string folder;                      // -d: empty for beside the record
  std::vector<StationNumbers> channel_sets; // -c, in the order given
  unsigned jobs = 0;                       // -j: 0 for one a processor
  Quantity quantity = Quantity::kAcceleration; // -q
  std::string record_name;                 // -r: the files are one record
  std::string summary;                     // --summary: a CSV of the batch
  std::vector<std::string> records;
};

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error {
public:
  explicit UsageError(const std::string &message)
      : std::runtime_error(message) {}
};

Options parse_options(int argc, char **argv);

extern const char *const kUsage;
extern const char *const kHelp;

#endif

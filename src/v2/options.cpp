// Parses the command line of cdmg2csv-v2.
#include "options.hpp"

#include "text.hpp"

#include <cstring>
#include <getopt.h>

const char *const kUsage =
    "usage: cdmg2csv-v2 [-d DIR] [-c A,B,C]... [-q acc|vel|dis] [-l] [-j N] "
    "RECORD...\n"
    "       cdmg2csv-v2 [OPTION]... -r NAME FILE...";

const char *const kHelp = R"(Converts each RECORD (a published strong-motion record: a CSMIP V2, COSMOS
or PEER NGA file, or a folder or .zip of such files) into the table NAME.csv
with cdmg2csv, NAME being the record's name without its extension. Every
table is in cm/s² (velocity cm/s, displacement cm).

  -d, --dir DIR          write the tables into DIR (made when missing), not
                         beside the records
  -c, --channels A,B,C   the station channel numbers for the table's columns
                         2, 3 and 4; given several times, one table each,
                         named NAME_A-B-C.csv
  -q, --quantity Q       the table's quantity: acc (acceleration, the
                         default), vel (velocity) or dis (displacement)
  -r, --record NAME      the FILEs given are one record called NAME (three
                         one-channel files, say)
  -l, --list             list the channels of each record; convert nothing
      --summary FILE     write FILE, a CSV table of one row for each table
                         made, once the batch ends
  -j, --jobs N           convert N records at a time (default: one a
                         processor)
  -h, --help             show this help
      --version          show the version

Without -c, a record of exactly three channels of which one is vertical
gives the two horizontals in columns 2 and 3 in station order and the
vertical in column 4. One summary line on standard output for each table,
in the order of the records; failures and warnings on standard error.
Exit status: 0 when every table was made, 1 when any failed, 2 for a usage
error, 128 and the signal's number when interrupted (130), terminated
(143) or hung up on (129).
)";

namespace {

// The upper bound of -j. A user cannot ask for 0, though Options::jobs keeps 0 to mean one job per
// processor.
constexpr unsigned kMostJobs = 1024;
// The leading ':' makes getopt_long return ':' rather than '?' when a value is missing, so a
// missing value and an unknown option get different messages. A letter followed by ':' takes a
// value; l and h do not.
constexpr const char *kShortOptions = ":d:c:lj:q:r:h";
// Codes above every char value, so they cannot meet a short option's letter; is_known_option
// relies on both being at least 256.
constexpr int kVersionOption = 256;
constexpr int kSummaryOption = 257;
constexpr int kMostStationNumber = 999999;

// Exactly three numbers. A comma must follow each of the first two and none the third: "1,2" fails
// at the second number, which finds no comma, and "1,2,3,4" fails at the third, which finds one.
StationNumbers station_numbers(const char *value) {
  const std::string_view all(value);
  StationNumbers numbers{};
  std::size_t begin = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t comma = all.find(',', begin);
    const bool last = i + 1 == numbers.size();
    if ((comma == std::string_view::npos) != last) {
      throw UsageError("-c takes three station channel numbers: A,B,C");
    }
    // For the last number comma is npos, and substr clamps the length to the end of the text.
    const std::string_view word = all.substr(begin, comma - begin);
    const auto number = text::integer(word);
    // A leading sign is refused here, whatever text::integer accepts, so "+3" and "-3" both fail,
    // as does 0 or anything above 999999.
    if (!number || word[0] == '+' || word[0] == '-' || *number < 1 ||
        *number > kMostStationNumber) {
      throw UsageError("-c takes three station channel numbers: A,B,C");
    }
    numbers[i] = static_cast<int>(*number);
    begin = comma + 1;
  }
  return numbers;
}

// Only these exact lower-case words are taken; "ACC" is refused.
Quantity quantity(const char *value) {
  const std::string_view word(value);
  if (word == "acc") {
    return Quantity::kAcceleration;
  }
  if (word == "vel") {
    return Quantity::kVelocity;
  }
  if (word == "dis") {
    return Quantity::kDisplacement;
  }
  throw UsageError("-q takes acc, vel or dis");
}

unsigned job_count(const char *value) {
  const std::string_view word(value);
  const auto number = text::integer(word);
  // A '-' needs no check of its own, since a negative number fails the test for below 1.
  if (!number || word[0] == '+' || *number < 1 || *number > kMostJobs) {
    throw UsageError("-j takes a number of jobs from 1 to " +
                     std::to_string(kMostJobs));
  }
  return static_cast<unsigned>(*number);
}

// Whether CODE is one of the options: for getopt_long's '?', the sign that
// a long option was given a value it does not take, as a known option
// errs with '?' in no other way.
bool is_known_option(int code) {
  // code > 0 rules out the 0 that getopt_long leaves in optopt for an unknown long option. ':' is
  // ruled out because it stands in kShortOptions only as the leading flag. The bound below 256
  // keeps strchr to char values. Example: "--list=x" gives '?' with optopt 'l', which is known, so
  // the message becomes "--list takes no value".
  return code == kVersionOption || code == kSummaryOption ||
         (code > 0 && code != ':' && code < kVersionOption &&
          std::strchr(kShortOptions, code) != nullptr);
}

// The option as the user wrote it, for a message: "--colour" of
// "--colour=red" or "--dir", else "-x". getopt_long has left ARGUMENT
// (argv[optind - 1]) as the argument that held a long option; a short one
// is named by its letter alone, since it may stand in a group ("-xl") that
// getopt_long has not left yet.
std::string written_option(const char *argument, bool long_form,
                           int short_option) {
  if (long_form) {
    const std::string_view text(argument);
    // "--dir=x" gives "--dir"; "--dir" has no '=', so find returns npos and the whole argument is
    // kept.
    return std::string(text.substr(0, text.find('=')));
  }
  return std::string("-") + static_cast<char>(short_option);
}

} // namespace

Options parse_options(int argc, char **argv) {
  static const option kLongOptions[] = {
      {"dir", required_argument, nullptr, 'd'},
      {"channels", required_argument, nullptr, 'c'},
      {"list", no_argument, nullptr, 'l'},
      {"quantity", required_argument, nullptr, 'q'},
      {"record", required_argument, nullptr, 'r'},
      {"jobs", required_argument, nullptr, 'j'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersionOption},
      {"summary", required_argument, nullptr, kSummaryOption},
      {nullptr, 0, nullptr, 0},
  };
  Options options;
  // opterr = 0 keeps getopt_long from printing its own messages, so each error leaves only as a
  // UsageError. optind = 1 starts the scan at the first argument after the program's name.
  opterr = 0;
  optind = 1;
  for (;;) {
    const int option =
        getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (option == -1) {
      break;
    }
    switch (option) {
    case 'd':
      if (*optarg == '\0') {
        throw UsageError("-d takes a folder");
      }
      // A later -d replaces an earlier one; -c below adds a set each time it is given.
      options.folder = optarg;
      break;
    case 'c':
      options.channel_sets.push_back(station_numbers(optarg));
      break;
    case 'l':
      // A later -h or --version still wins, since both return at once.
      options.action = Options::Action::kList;
      break;
    case 'q':
      options.quantity = quantity(optarg);
      break;
    case 'r':
      // The name becomes the file name of the table, hence no '/' and not empty.
      if (*optarg == '\0' || std::strchr(optarg, '/') != nullptr) {
        throw UsageError("-r takes a name for the record, without a /");
      }
      if (!options.record_name.empty()) {
        throw UsageError("-r may be given once: its files are one record");
      }
      options.record_name = optarg;
      break;
    case 'j':
      options.jobs = job_count(optarg);
      break;
    case 'h':
      options.action = Options::Action::kHelp;
      // It returns before any record is checked, so "-h" alone is not a usage error, and options
      // after it go unread.
      return options;
    case kSummaryOption:
      if (*optarg == '\0') {
        throw UsageError("--summary takes a file name");
      }
      options.summary = optarg;
      break;
    case kVersionOption:
      options.action = Options::Action::kVersion;
      return options;
    // A value can be missing only when the option ends the argument list; "--dir=" gives an empty
    // optarg instead, which the empty checks above refuse.
    case ':': {
      // A value is missing only at the end of an argument, which
      // getopt_long has left, whichever form the option had.
      const char *argument = argv[optind - 1];
      throw UsageError(written_option(argument,
                                      std::strncmp(argument, "--", 2) == 0,
                                      optopt) +
                       " needs a value");
    }
    default:
      if (is_known_option(optopt)) {
        // A short option cannot carry "=value", so a known option erring with '?' was written
        // long, hence long_form is true.
        throw UsageError(written_option(argv[optind - 1], true, optopt) +
                         " takes no value");
      }
      // An unknown long option leaves optopt 0, which picks the long form; an unknown short one is
      // named by its letter.
      throw UsageError("unknown option " +
                       written_option(argv[optind - 1], optopt == 0, optopt));
    }
  }
  // getopt_long has moved the non-option arguments to the end, in their order, so every argument
  // from optind on is a record.
  for (int i = optind; i < argc; ++i) {
    options.records.emplace_back(argv[i]);
  }
  // Checked only after every option, so --help and --version need no record.
  if (options.records.empty()) {
    throw UsageError("no record named");
  }
  return options;
}

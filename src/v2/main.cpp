// cdmg2csv-v2: turns published strong-motion records (CSMIP Volume 2 files
// of a station's channels, folders and .zip files of one-channel files for
// buildings and bridges, COSMOS files and PEER NGA records) into the tables
// cdmg2csv writes, one record or thousands, in a pool of worker processes.
//
// Every conversion is done by cdmg2csv itself, run in a private scratch
// folder on three of the record's channels; a table appears as NAME.csv
// only when it is complete.
#include "batch.hpp"
#include "options.hpp"
#include "plan.hpp"
#include "stop_signals.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr const char *kConverterName = "cdmg2csv";
// Names the cdmg2csv to run instead of the one beside this command or on
// the PATH.
constexpr const char *kConverterVariable = "CDMG2CSV_V2_CONVERTER";

// Gives /dev/null to each of standard input, output and error that is
// closed, so that no file of the batch takes its place and receives what
// is meant for the console.
void fill_closed_standard_descriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    const int flags = descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY;
    if (::open("/dev/null", flags) != descriptor) {
      std::_Exit(kExitFailed);
    }
  }
}

bool is_executable(const std::string &path) {
  return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// The cdmg2csv to run: the one the environment names, the one beside this
// command, or the first on the PATH; empty when there is none.
std::string find_converter() {
  if (const char *named = std::getenv(kConverterVariable);
      named != nullptr && *named != '\0') {
    return named;
  }
  std::string self(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length > 0) {
    self.resize(static_cast<std::size_t>(length));
    const std::string beside =
        self.substr(0, self.rfind('/') + 1) + kConverterName;
    if (is_executable(beside)) {
      return beside;
    }
  }
  const char *path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    folders.remove_prefix(colon == std::string_view::npos ? folders.size()
                                                          : colon + 1);
    const std::string candidate =
        (folder.empty() ? std::string(".") : folder) + "/" + kConverterName;
    if (is_executable(candidate)) {
      return candidate;
    }
  }
  return "";
}

// The processors this command may run on.
unsigned processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1U;
  }
  return 1U;
}

} // namespace

int main(int argc, char **argv) {
  // Before anything else: a stop signal from now on is taken, never lost.
  stop_signals::block_at_start();
  fill_closed_standard_descriptors();

  Options options;
  try {
    options = parse_options(argc, argv);
  } catch (const UsageError &error) {
    std::fprintf(stderr, "cdmg2csv-v2: %s\n%s\n", error.what(), kUsage);
    return kExitUsage;
  }
  if (options.action == Options::Action::kHelp) {
    std::printf("%s\n%s", kUsage, kHelp);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : kExitFailed;
  }
  if (options.action == Options::Action::kVersion) {
    std::printf("cdmg2csv-v2 %s\n", CDMG2CSV_VERSION);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : kExitFailed;
  }

  BatchSettings settings;
  settings.converter = find_converter();
  if (settings.converter.empty()) {
    std::fprintf(stderr,
                 "cdmg2csv-v2: cannot find cdmg2csv beside this command or "
                 "on the PATH; install cdmg2csv\n");
    return kExitFailed;
  }
  settings.jobs = options.jobs != 0 ? options.jobs : processors();
  settings.progress = ::isatty(STDERR_FILENO) == 1;
  settings.summary = options.summary;
  return run_batch(plan_batch(options), settings);
}

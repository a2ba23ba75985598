// Runs cdmg2csv in a scratch folder and maps its failures back to channels.
#include "convert.hpp"

#include "files.hpp"
#include "record_error.hpp"
#include "record_layout.hpp"
#include "stop_signals.hpp"
#include "text.hpp"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn as the child's environment, so cdmg2csv runs with this process's
// environment unchanged.
extern char **environ;

namespace {

constexpr const char *kNameFile = "name";
constexpr const char *kTranscriptFile = "transcript";
constexpr const char *kReportFile = "report";
constexpr const char *kTableName = "table.csv";
constexpr mode_t kPrivateFile = 0600;
// A report larger than 1 MiB is not read; failure_reason then works from an empty report.
constexpr std::uint64_t kReportLimit = std::uint64_t{1} << 20;
// A child killed by signal N is reported as status 128 + N, the way shells report it: signal 11
// gives 139.
constexpr int kSignalStatusBase = 128;

// cdmg2csv's own checks begin their line so; the run-time's report names
// the unit's file on its second line.
constexpr std::string_view kOwnReport = "cdmg2csv: ";
// The text after these words on a report line is the component file's name, which channel_of_file
// maps back to a column.
constexpr std::string_view kUnitNamed = "apparent state: unit 11 named ";

// Spawn attributes and file actions, freed when they go out of scope.
class SpawnSetup {
public:
  // The child starts with no signal blocked and the stop signals reset to their default action, so
  // whatever this process blocks or catches for its own stopping does not carry over into
  // cdmg2csv.
  explicit SpawnSetup(const std::string &folder) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    const sigset_t unblocked = stop_signals::nothing_blocked();
    const sigset_t defaults = stop_signals::reset_to_default();
    posix_spawnattr_setsigmask(&attributes_, &unblocked);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // File actions run in the order they are added, so the change of folder comes first and the
    // three relative names below open inside the scratch folder.
    posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, kNameFile,
                                     O_RDONLY, 0);
    // The transcript and report are created mode 600 and truncated, so a file left from an earlier
    // run is overwritten rather than appended to.
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO,
                                     kTranscriptFile,
                                     O_WRONLY | O_CREAT | O_TRUNC,
                                     kPrivateFile);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, kReportFile,
                                     O_WRONLY | O_CREAT | O_TRUNC,
                                     kPrivateFile);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup &) = delete;
  SpawnSetup &operator=(const SpawnSetup &) = delete;

  const posix_spawnattr_t *attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t *actions() const { return &actions_; }

private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
};

// The channel of the column whose component file is `file`.
const Channel *channel_of_file(std::string_view file, const Columns &columns) {
  // Column i's component always has the name kComponentFiles[i]; a file that matches none of the
  // columns in use gives nullptr, and the caller then reports without a channel.
  for (std::size_t column = 0; column < columns.channels.size(); ++column) {
    if (file == layout::kComponentFiles[column]) {
      return columns.channels[column];
    }
  }
  return nullptr;
}

// Leaves only the files of an earlier table out of `scratch`.
void clear(const std::string &scratch) {
  // Every component name is removed, not just the ones this table uses, since write_new_file opens
  // with O_EXCL and would refuse any file still there; an unlink that fails because a file is
  // missing is ignored.
  for (const std::string_view name : layout::kComponentFiles) {
    ::unlink(files::join(scratch, name).c_str());
  }
  for (const char *name :
       {kNameFile, kTranscriptFile, kReportFile, kTableName}) {
    ::unlink(files::join(scratch, name).c_str());
  }
}

} // namespace

std::string failure_reason(int wait_status, const std::string &report,
                           const Columns &columns) {
  // The first line of the report leads every reason; an empty or unread report gives "no report".
  const std::vector<text::Record> lines = text::records(report);
  const std::string first =
      lines.empty() ? "no report" : std::string(lines.front().text);
  // "cdmg2csv: RRS-UP.txt: nt = ..." names the file itself.
  if (first.compare(0, kOwnReport.size(), kOwnReport) == 0) {
    // For "cdmg2csv: F: nt = 0" rest is "F: nt = 0", the colon sits at 1, the file is "F" and the
    // reason after it is "nt = 0".
    const std::string_view rest = std::string_view(first).substr(kOwnReport.size());
    const std::size_t colon = rest.find(": ");
    if (colon != std::string_view::npos) {
      if (const Channel *channel =
              channel_of_file(rest.substr(0, colon), columns)) {
        return describe(*channel) + ": " + std::string(rest.substr(colon + 2));
      }
    }
    // A message that names no column's file is given as it stands, without the "cdmg2csv: "
    // prefix.
    return std::string(rest);
  }
  // Otherwise the run-time's report is scanned line by line for the unit's file name; the channel
  // is joined to the report's first line, not to the line that named it.
  for (const text::Record &line : lines) {
    if (line.text.compare(0, kUnitNamed.size(), kUnitNamed) == 0) {
      if (const Channel *channel =
              channel_of_file(line.text.substr(kUnitNamed.size()), columns)) {
        return describe(*channel) + ": " + first;
      }
    }
  }
  // Only reached when neither form of report names a channel.
  const int status = WIFSIGNALED(wait_status)
                         ? kSignalStatusBase + WTERMSIG(wait_status)
                         : WEXITSTATUS(wait_status);
  return "cdmg2csv ended with status " + std::to_string(status) + ": " +
         first;
}

std::string convert_with_cdmg2csv(const std::string &converter,
                                  const std::string &scratch,
                                  const Columns &columns) {
  // Clearing before writing is required: each write below fails if its file already exists.
  clear(scratch);
  for (std::size_t column = 0; column < columns.channels.size(); ++column) {
    files::write_new_file(
        files::join(scratch, layout::kComponentFiles[column]),
        columns.series(column).component);
  }
  // cdmg2csv reads the table's name from standard input, one line ending in a newline.
  files::write_new_file(files::join(scratch, kNameFile),
                        std::string(kTableName) + "\n");

  // Checked both before the spawn and after the wait, so a stop during the writes starts no child
  // and a stop during the run throws instead of returning a table.
  stop_signals::check_stop();
  const SpawnSetup setup(scratch);
  char name[] = "cdmg2csv";
  char *arguments[] = {name, nullptr};
  pid_t child = 0;
  const int error = ::posix_spawn(&child, converter.c_str(), setup.actions(),
                                  setup.attributes(), arguments, environ);
  // posix_spawn returns its error number rather than setting errno.
  if (error != 0) {
    throw_system_error("cannot run " + converter, error);
  }
  const int status = stop_signals::wait_for_child(child);
  stop_signals::check_stop();

  const std::string table_path = files::join(scratch, kTableName);
  // Success needs both exit status 0 and a regular file at the table's path; anything else is
  // treated as a failure and explained from the report.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      files::kind_of(table_path) == files::Kind::kFile) {
    return files::read_file(table_path, files::kFileLimit);
  }
  std::string report;
  // A missing or oversized report leaves report empty, so the reason is still built from the wait
  // status alone.
  try {
    report = files::read_file(files::join(scratch, kReportFile), kReportLimit);
  } catch (const RecordError &) {
    // No report to read: the reason says so.
  }
  throw RecordError(failure_reason(status, report, columns));
}

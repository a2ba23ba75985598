// The pool of workers of a batch, and the ordered report of their records.
#include "batch.hpp"

#include "files.hpp"
#include "metadata.hpp"
#include "record_error.hpp"
#include "stop_signals.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How a worker ends: its record succeeded, failed, or was stopped.
constexpr int kWorkerSucceeded = 0;
constexpr int kWorkerFailed = 1;
// The exit status that finished() reads as a stop. It is kept apart from 0 and 1 so that a stopped
// worker is not taken for one whose record failed or succeeded.
constexpr int kWorkerStopped = 3;
constexpr int kProgressEveryMilliseconds = 1000;
// The size of the buffer read_all() reads into, held on the stack.
constexpr std::size_t kChunk = std::size_t{64} * 1024;
// A carriage return and then the terminal's erase-to-end-of-line sequence, which wipes the
// progress line in place.
constexpr const char *kEraseLine = "\r\033[K";

// Writes all of `text` to `descriptor`; false when the system refuses.
bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    // A short write is not an error: the loop drops what was written and writes the rest, and a
    // write cut off by a signal is tried again.
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// An outcome as a worker hands it to the batch: each piece is its stream,
// its length in eight decimal digits and its text, after one byte for
// success.
std::string serialised(const RecordOutcome &outcome) {
  std::string bytes(1, outcome.ok ? '1' : '0');
  for (const RecordOutcome::Piece &piece : outcome.pieces) {
    char length[32];
    // The stream's byte, then the length padded to eight digits: a 1234-byte text is written as
    // the stream byte, "00001234" and the text.
    std::snprintf(length, sizeof length, "%c%08zu",
                  static_cast<char>(piece.stream), piece.text.size());
    bytes += length;
    bytes += piece.text;
  }
  return bytes;
}

// Must match the eight digits of the "%08zu" in serialised().
constexpr std::size_t kLengthDigits = 8;

// Reverses serialised(). It returns nothing for empty bytes, as when a worker ended before
// writing, or for a piece cut short. "0" alone gives a failed outcome with no pieces.
std::optional<RecordOutcome> parsed(const std::string &bytes) {
  if (bytes.empty()) {
    return std::nullopt;
  }
  RecordOutcome outcome;
  outcome.ok = bytes[0] == '1';
  std::size_t at = 1;
  while (at < bytes.size()) {
    if (at + 1 + kLengthDigits > bytes.size()) {
      return std::nullopt;
    }
    const auto stream = static_cast<RecordOutcome::Stream>(bytes[at]);
    const std::size_t length =
        std::stoul(bytes.substr(at + 1, kLengthDigits));
    at += 1 + kLengthDigits;
    if (at + length > bytes.size()) {
      return std::nullopt;
    }
    outcome.pieces.push_back({stream, bytes.substr(at, length)});
    at += length;
  }
  return outcome;
}

// pread from offset 0 ignores the shared file position, which the worker's writes through the same
// open file have moved to the end; a plain read would find nothing. An error other than EINTR
// returns what was read so far.
std::string read_all(int descriptor) {
  std::string bytes;
  char chunk[kChunk];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(descriptor, chunk, sizeof chunk, offset);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return bytes;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
}

// One worker: converts `job`, writes its outcome to `result` and ends. It
// never returns, and never writes standard output or error itself.
[[noreturn]] void work(const RecordJob &job, const std::string &converter,
                       int result, pid_t batch) {
  // A worker must not outlive the batch: should the batch die, it is
  // stopped like one that the batch stops.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the batch died between fork and prctl, no death signal would ever come, so a parent other
  // than the batch means the batch is gone.
  if (::getppid() != batch) {
    ::_exit(kWorkerStopped);
  }
  // Failure stays the status unless the outcome is written whole. _exit leaves the batch's
  // inherited stdio buffers and exit handlers alone.
  int status = kWorkerFailed;
  try {
    const RecordOutcome outcome = run_record(job, converter);
    status = write_all(result, serialised(outcome))
                 ? (outcome.ok ? kWorkerSucceeded : kWorkerFailed)
                 : kWorkerFailed;
  } catch (const stop_signals::Stopped &) {
    // Nothing is written to `result` here, so finished() learns of the stop only from the exit
    // status.
    status = kWorkerStopped;
  } catch (const std::exception &error) {
    RecordOutcome outcome;
    outcome.fail(job.record, std::string("cannot convert: ") + error.what());
    write_all(result, serialised(outcome));
  }
  ::_exit(status);
}

// Drives the pool from the single loop in run(). outcomes_ has one slot per job, filled as workers
// end. Printing moves only over the filled slots at the front, so output keeps the jobs' order
// whatever order the workers end in.
class Batch {
public:
  // Keeps references to `jobs` and `settings`, which must outlive the Batch.
  Batch(const std::vector<RecordJob> &jobs, const BatchSettings &settings)
      : jobs_(jobs), settings_(settings), outcomes_(jobs.size()),
        start_(std::chrono::steady_clock::now()) {}

  int run();

private:
  struct Running {
    std::size_t job;
    int result; // the memory file the worker writes its outcome to
  };

  void start_workers();
  void start(std::size_t job);
  void reap();
  void finished(const Running &running, int status);
  void print_ready();
  void emit(int descriptor, std::string_view text);
  void show_progress();
  void stop(int signal);
  bool write_summary();

  const std::vector<RecordJob> &jobs_;
  const BatchSettings &settings_;
  // An empty slot is a job not yet ended, or one stopped while the batch was stopping.
  std::vector<std::optional<RecordOutcome>> outcomes_;
  std::map<pid_t, Running> running_;
  std::size_t next_to_start_ = 0;
  std::size_t next_to_print_ = 0;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  // The first stop signal received; 0 while none has come.
  int stop_signal_ = 0;
  int output_error_ = 0; // why standard output could not be written
  bool progress_shown_ = false;
  std::string summary_rows_; // in the order of the records
  std::chrono::steady_clock::time_point start_;
};

// At most settings_.jobs workers run at once, and none start after a stop signal.
void Batch::start_workers() {
  while (stop_signal_ == 0 && running_.size() < settings_.jobs &&
         next_to_start_ < jobs_.size()) {
    start(next_to_start_++);
  }
}

void Batch::start(std::size_t job) {
  // The worker inherits the memory file through fork, since MFD_CLOEXEC closes it only in a
  // program exec'd later.
  const int result = ::memfd_create("cdmg2csv-v2-outcome", MFD_CLOEXEC);
  // A job that cannot get a worker is counted as done and failed at once, so print_ready() still
  // reports it in its turn.
  if (result < 0) {
    RecordOutcome outcome;
    outcome.fail(jobs_[job].record,
                 std::string("cannot start a worker: ") + std::strerror(errno));
    outcomes_[job] = outcome;
    ++done_;
    ++failed_;
    return;
  }
  // Taken before fork so the child can compare it with its parent.
  const pid_t batch = ::getpid();
  const pid_t worker = ::fork();
  if (worker == 0) {
    work(jobs_[job], settings_.converter, result, batch);
  }
  if (worker < 0) {
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(result);
    RecordOutcome outcome;
    outcome.fail(jobs_[job].record,
                 std::string("cannot start a worker: ") + std::strerror(error));
    outcomes_[job] = outcome;
    ++done_;
    ++failed_;
    return;
  }
  running_[worker] = Running{job, result};
}

void Batch::reap() {
  for (;;) {
    int status = 0;
    // Loops until no ended child is left, because one SIGCHLD can stand for several exits. It
    // returns on 0 (workers still running) or -1 (no children).
    const pid_t worker = ::waitpid(-1, &status, WNOHANG);
    if (worker <= 0) {
      return;
    }
    const auto found = running_.find(worker);
    if (found == running_.end()) {
      // A child not in running_ is collected and passed over.
      continue;
    }
    const Running running = found->second;
    running_.erase(found);
    finished(running, status);
  }
}

void Batch::finished(const Running &running, int status) {
  // The outcome is read before the memory file is closed.
  const std::string bytes = read_all(running.result);
  ::close(running.result);
  const RecordJob &job = jobs_[running.job];
  if (WIFEXITED(status) && WEXITSTATUS(status) == kWorkerStopped) {
    // Neither done_ nor the slot changes, so print_ready() stops at this record and prints nothing
    // after it.
    if (stop_signal_ != 0) {
      return; // the batch is stopping: the record has no outcome
    }
    RecordOutcome outcome;
    outcome.fail(job.record, "its worker was stopped by a signal");
    outcomes_[running.job] = outcome;
  } else if (std::optional<RecordOutcome> outcome = parsed(bytes)) {
    outcomes_[running.job] = std::move(outcome);
  } else {
    RecordOutcome lost;
    lost.fail(job.record,
              WIFSIGNALED(status)
                  ? "its worker was killed by signal " +
                        std::to_string(WTERMSIG(status))
                  : "its worker ended without a report");
    outcomes_[running.job] = lost;
  }
  ++done_;
  if (!outcomes_[running.job]->ok) {
    ++failed_;
  }
}

void Batch::emit(int descriptor, std::string_view text) {
  // The progress line is wiped before any record text so the two do not share a line;
  // show_progress() draws it again.
  if (progress_shown_) {
    write_all(STDERR_FILENO, kEraseLine);
    progress_shown_ = false;
  }
  // Only the first failure on standard output is kept; failures on standard error are ignored.
  if (!write_all(descriptor, text) && descriptor == STDOUT_FILENO &&
      output_error_ == 0) {
    output_error_ = errno;
  }
}

void Batch::print_ready() {
  // Prints the run of ended records from next_to_print_ on. With jobs 0 to 3, where 1 and 2 have
  // ended but 0 is still running, nothing prints; once 0 ends, 0, 1 and 2 print and printing waits
  // at 3.
  while (next_to_print_ < outcomes_.size() && outcomes_[next_to_print_]) {
    for (const RecordOutcome::Piece &piece : outcomes_[next_to_print_]->pieces) {
      // Summary rows are gathered in record order for write_summary() instead of being printed.
      if (piece.stream == RecordOutcome::Stream::kSummary) {
        summary_rows_ += piece.text;
        continue;
      }
      emit(piece.stream == RecordOutcome::Stream::kOutput ? STDOUT_FILENO
                                                          : STDERR_FILENO,
           piece.text);
    }
    ++next_to_print_;
  }
}

void Batch::show_progress() {
  if (!settings_.progress) {
    return;
  }
  // 125 elapsed seconds show as "2:05".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::steady_clock::now() - start_)
                           .count();
  char line[160];
  // The line starts with the erase sequence and has no line end, so each call draws over the last
  // one.
  std::snprintf(line, sizeof line,
                "%s%zu of %zu records done, %zu failed, %lld:%02lld elapsed",
                kEraseLine, done_, jobs_.size(), failed_,
                static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  write_all(STDERR_FILENO, line);
  progress_shown_ = true;
}

// Each stop signal sends SIGTERM again to every running worker, but the exit status uses only the
// first signal.
void Batch::stop(int signal) {
  if (stop_signal_ == 0) {
    stop_signal_ = signal;
  }
  for (const auto &[worker, running] : running_) {
    ::kill(worker, SIGTERM);
  }
}

// Writes the --summary file whole, staged and renamed like a table.
bool Batch::write_summary() {
  if (settings_.summary.empty()) {
    return true;
  }
  try {
    // The file is staged next to the destination and renamed over it. A failed rename removes the
    // staged file before the error is reported.
    const std::string staged = files::stage_file(
        files::folder_name(settings_.summary),
        files::base_name(settings_.summary), summary_header() + summary_rows_);
    try {
      files::rename_onto(staged, settings_.summary);
    } catch (const RecordError &) {
      files::remove_file(staged);
      throw;
    }
  } catch (const RecordError &error) {
    std::fprintf(stderr, "cdmg2csv-v2: --summary %s: %s\n",
                 settings_.summary.c_str(), error.what());
    return false;
  }
  return true;
}

int Batch::run() {
  const sigset_t waited = stop_signals::stop_and_child_set();
  // Non-blocking, so the read loop below drains every pending signal and then moves on.
  const int signals = ::signalfd(-1, &waited, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals < 0) {
    std::fprintf(stderr, "cdmg2csv-v2: cannot wait for signals: %s\n",
                 std::strerror(errno));
    return kWorkerFailed;
  }
  // A signal that came before the batch started stops it before any
  // worker does.
  pollfd watched{signals, POLLIN, 0};
  for (;;) {
    signalfd_siginfo info{};
    // SIGCHLD only wakes the loop to reap. Any other signal read from the set stops the batch.
    while (::read(signals, &info, sizeof info) ==
           static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo != SIGCHLD) {
        stop(static_cast<int>(info.ssi_signo));
      }
    }
    // Reaping first frees slots that start_workers() fills in the same pass, and printing comes
    // after both.
    reap();
    start_workers();
    print_ready();
    // The loop ends once no worker runs and either a stop came or every job has been started;
    // after a stop, jobs never started keep empty slots.
    if (running_.empty() &&
        (stop_signal_ != 0 || next_to_start_ == jobs_.size())) {
      break;
    }
    show_progress();
    // Without progress, poll waits only for a signal; with it, the loop wakes each second to
    // redraw.
    const int timeout = settings_.progress ? kProgressEveryMilliseconds : -1;
    // A poll cut off by a signal is retried; any other poll error leaves the loop.
    if (::poll(&watched, 1, timeout) < 0 && errno != EINTR) {
      break;
    }
  }
  ::close(signals);
  if (progress_shown_) {
    write_all(STDERR_FILENO, kEraseLine);
  }
  // A stopped batch writes no summary and exits with the signal's status.
  if (stop_signal_ != 0) {
    return stop_signals::exit_status_for(stop_signal_);
  }
  // The summary is written even when records failed. A standard output error is reported after it
  // and makes the status 1.
  const bool summary_written = write_summary();
  if (output_error_ != 0) {
    std::fprintf(stderr, "cdmg2csv-v2: standard output: %s\n",
                 std::strerror(output_error_));
    return kWorkerFailed;
  }
  return failed_ == 0 && summary_written ? kWorkerSucceeded : kWorkerFailed;
}

} // namespace

int run_batch(const std::vector<RecordJob> &jobs,
              const BatchSettings &settings) {
  return Batch(jobs, settings).run();
}

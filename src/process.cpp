// Start-up of the process and the signal endings of a run (see process.hpp).
//
// Everything a handler does is async-signal-safe: it records the signal, or,
// where the run may wait for good, writes the report, cuts the table and
// ends the process with _exit. Ending through exit() from a handler, as the
// run-time's own signal report does, could wait for ever on a lock of the
// allocator or of a stream that the interrupted code holds.
#include "process.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace process {
namespace detail {
volatile std::sig_atomic_t pending_signal = 0;
} // namespace detail

namespace {

// How the handler of an ending signal acts.
enum Mode : std::sig_atomic_t {
  kRecord, // it records the signal; the run looks for it between records
  kAtOnce, // the run may wait for good: it ends the run itself
  kEnding, // the run is ending on a signal, its report out: _exit at once
};
volatile std::sig_atomic_t mode = kRecord;

// The table's descriptor while the table is written; -1 at other times.
volatile std::sig_atomic_t table_descriptor = -1;

// The reports, as the run-time words them.
std::string_view report_of(int signal) {
  switch (signal) {
  case SIGINT:
    return "Interrupt\n";
  case SIGTERM:
    return "Killed\n";
  case SIGHUP:
    return "Hangup\n";
  case SIGFPE:
    return "Floating Exception\n";
  default:
    return "IOT Trap\n";
  }
}

void write_report(int signal) {
  const std::string_view report = report_of(signal);
  (void)!::write(STDERR_FILENO, report.data(), report.size());
}

// Cuts a table being written in a regular file after the bytes that reached
// it: never a stale byte of an earlier, longer file after them. Rows still
// in the run-time's buffer are whole and go after them if the units are
// closed; otherwise they are lost, and the file holds a prefix of the table.
void cut_table() {
  const int table = table_descriptor;
  struct stat status {};
  if (table >= 0 && ::fstat(table, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t reached = ::lseek(table, 0, SEEK_CUR);
    if (reached >= 0) {
      (void)!::ftruncate(table, reached);
    }
  }
}

// The signals that end a run with status 1: interrupt, termination request
// and hangup.
sigset_t ending_signals() {
  sigset_t ending{};
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&ending, signal);
  }
  return ending;
}

[[noreturn]] void end_at_once(int signal) {
  write_report(signal);
  cut_table();
  ::_exit(kExitSignalled);
}

// Ends the process by SIGABRT, as an abort does.
[[noreturn]] void end_abnormally() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGABRT, &default_action, nullptr);
  sigset_t abort_signal{};
  sigemptyset(&abort_signal);
  sigaddset(&abort_signal, SIGABRT);
  sigprocmask(SIG_UNBLOCK, &abort_signal, nullptr);
  raise(SIGABRT);
  ::_exit(EXIT_FAILURE); // not reached: SIGABRT ends the process
}

extern "C" void on_ending_signal(int signal) {
  if (mode == kEnding) {
    // The report is out, and the units do not close: a console that takes
    // no more, say. A second signal ends the run now.
    ::_exit(kExitSignalled);
  }
  if (detail::pending_signal == 0) {
    detail::pending_signal = signal;
    if (mode == kRecord) {
      return;
    }
  }
  // The run may not get back to look for it, or has not in the time a
  // second signal took to come: the first one ends it now.
  end_at_once(detail::pending_signal);
}

// A floating-point exception or an abort: the program itself is at fault
// and its state may be torn, so the run is not resumed.
extern "C" void on_fault(int signal) {
  write_report(signal);
  cut_table();
  end_abnormally();
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = ending_signals(); // one handler at a time
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// Installs `handler` for `signal` unless the caller ignores the signal.
void install_unless_ignored(int signal, void (*handler)(int)) {
  struct sigaction before {};
  if (sigaction(signal, nullptr, &before) == 0 &&
      before.sa_handler == SIG_IGN) {
    return;
  }
  install(signal, handler);
}

void ignore(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Gives /dev/null to each of standard input, output and error that is
// closed. Otherwise the next file opened would take its place: the
// transcript or a report would be written into a component or the table.
void fill_closed_standard_descriptors() {
  constexpr int kStandardDescriptors = 3;
  for (int descriptor = 0; descriptor < kStandardDescriptors; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    const int flags = descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY;
    if (::open("/dev/null", flags) != descriptor) {
      ::_exit(kExitRefused); // nowhere to report it
    }
  }
}

} // namespace

void start() {
  fill_closed_standard_descriptors();
  install(SIGFPE, on_fault);
  install(SIGABRT, on_fault);
  install_unless_ignored(SIGINT, on_ending_signal);
  install_unless_ignored(SIGHUP, on_ending_signal);
  install(SIGTERM, on_ending_signal);
  // A write the system refuses, for a file-size limit or a console pipe
  // with no reader, fails and is reported instead of killing the run.
  ignore(SIGXFSZ);
  ignore(SIGPIPE);
}

void end_on_signal() {
  // The report and the cut go out whole; after them a second signal ends
  // the run at once, in case closing the units waits for good.
  hold_ending_signals();
  write_report(detail::pending_signal);
  cut_table();
  mode = kEnding;
  const sigset_t ending = ending_signals();
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
  std::exit(kExitSignalled); // the run-time closes its units at exit
}

void hold_ending_signals() {
  const sigset_t ending = ending_signals();
  sigprocmask(SIG_BLOCK, &ending, nullptr);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = ending_signals();
  sigprocmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

BlockingStep::BlockingStep() : before_(mode) {
  mode = kAtOnce;
  end_if_signalled();
}

BlockingStep::~BlockingStep() { mode = before_; }

void watch_table(int descriptor) { table_descriptor = descriptor; }

void forget_table() { table_descriptor = -1; }

} // namespace process

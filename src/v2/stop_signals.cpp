// How a batch is stopped: blocked stop signals, looked for between steps.
#include "stop_signals.hpp"

#include <cerrno>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace stop_signals {
namespace {

constexpr int kStatusBase = 128;
// How often a worker waiting for cdmg2csv looks again, should the end of
// the child be merged with another.
constexpr long kWaitSliceNanoseconds = 100'000'000;

// A stop signal this process has taken already (sigtimedwait takes it off
// the pending set).
int taken_signal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

int pending_stop() {
  if (taken_signal != 0) {
    return taken_signal;
  }
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (const int signal : kStopSignals) {
    if (sigismember(&pending, signal) == 1) {
      return signal;
    }
  }
  return 0;
}

} // namespace

sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

sigset_t stop_and_child_set() {
  sigset_t set = stop_set();
  sigaddset(&set, SIGCHLD);
  return set;
}

void block_at_start() {
  const sigset_t set = stop_and_child_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int exit_status_for(int signal) { return kStatusBase + signal; }

void check_stop() {
  if (const int signal = pending_stop()) {
    throw Stopped{signal};
  }
}

int wait_for_child(pid_t pid) {
  const sigset_t waited = stop_and_child_set();
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      return status;
    }
    if (ended < 0 && errno != EINTR) {
      return status;
    }
    if (const int signal = pending_stop()) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      throw Stopped{signal};
    }
    const timespec slice{0, kWaitSliceNanoseconds};
    siginfo_t info{};
    const int signal = ::sigtimedwait(&waited, &info, &slice);
    if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) {
      taken_signal = signal;
    }
  }
}

sigset_t nothing_blocked() {
  sigset_t set;
  sigemptyset(&set);
  return set;
}

sigset_t reset_to_default() {
  sigset_t set = stop_and_child_set();
  sigaddset(&set, SIGPIPE);
  return set;
}

} // namespace stop_signals

// The process a run lives in: its start-up (standard descriptors, signal
// dispositions) and the ways a signal ends it.
//
// An interrupt, a termination request or a hangup ends a run with its report
// on standard error ("Interrupt", "Killed", "Hangup") and status 1. The
// handler only records the signal: the run looks for one between records and
// rows (end_if_signalled) and ends in ordinary code, through exit(), which
// closes the run-time's units. Only where the run may wait for good in a
// system call (a named pipe, a device, the console, a table on a pipe nobody
// reads) does the handler end the run itself, and then with nothing but
// write, ftruncate and _exit (see BlockingStep). A floating-point exception
// or an abort is reported the same way ("Floating Exception", "IOT Trap") and
// ends the run abnormally, by SIGABRT.
#ifndef CDMG2CSV_PROCESS_HPP
#define CDMG2CSV_PROCESS_HPP

#include <csignal>

namespace process {

// Exit statuses of a run that does not complete: ended by an interrupt, a
// termination request or a hangup; stopped by one of the program's own
// checks (see fatal.hpp). The run-time's fatal errors end the process
// through abort().
inline constexpr int kExitSignalled = 1;
inline constexpr int kExitRefused = 2;

// Makes the process safe to run: any of standard input, output and error
// that is closed gets /dev/null, so that no file of the run lands on them;
// SIGXFSZ and SIGPIPE are ignored, so a refused write is reported instead of
// killing the run; the signal endings are installed. An interrupt or hangup
// that is ignored at start stays ignored.
void start();

namespace detail {
// The ending signal that came and waits to be acted on; 0 while none did.
extern volatile std::sig_atomic_t pending_signal;
} // namespace detail

// Ends the run on the signal that came: its report on standard error, a
// table being written cut after what reached it, the units closed (at exit)
// and status 1.
[[noreturn]] void end_on_signal();

// Ends the run when an ending signal has come. Cheap enough to call between
// any two records.
inline void end_if_signalled() {
  if (detail::pending_signal != 0) {
    end_on_signal();
  }
}

// Holds back interrupts, termination requests and hangups for the rest of
// the run, once its outcome is decided: the run ends as decided.
void hold_ending_signals();

// Holds back the ending signals while it lives; one that came meanwhile is
// acted on when it ends.
class EndingSignalsHeld {
public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld &) = delete;
  EndingSignalsHeld &operator=(const EndingSignalsHeld &) = delete;

private:
  sigset_t before_{};
};

// A step that may wait for good in a system call: opening or reading a named
// pipe or a device, reading the console, writing a table on a pipe. While it
// lives, an ending signal ends the run at once from its handler, since the
// run may never get back to look for it. Only for steps after which nothing
// would be lost: the transcript flushed, and no table written but the one
// watched (which is cut after what reached it). A signal that came before
// ends the run as it starts.
class BlockingStep {
public:
  BlockingStep();
  ~BlockingStep();
  BlockingStep(const BlockingStep &) = delete;
  BlockingStep &operator=(const BlockingStep &) = delete;

private:
  std::sig_atomic_t before_;
};

// The table is written on `descriptor` until forget_table: an ending cuts a
// regular file there after the bytes that reached it.
void watch_table(int descriptor);
void forget_table();

} // namespace process

#endif

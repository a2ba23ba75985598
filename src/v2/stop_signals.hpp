// How a batch is stopped: interrupt, termination request and hangup are
// blocked from the first moment of the command and never run a handler.
// The batch waits for them beside its workers (signalfd); a worker looks
// for one between its steps and while cdmg2csv runs, and stops cleanly.
#ifndef CDMG2CSV_V2_STOP_SIGNALS_HPP
#define CDMG2CSV_V2_STOP_SIGNALS_HPP

#include <csignal>
#include <sys/types.h>

namespace stop_signals {

// Thrown in a worker that has been asked to stop, once its conversion is
// ended; the worker cleans up on the way out and exits.
struct Stopped {
  int signal = 0;
};

// Blocks interrupt, termination request, hangup and the end of a child, so
// that none of them is lost or runs a handler; ignores SIGPIPE, so that a
// standard output whose reader has gone is reported, not fatal.
void block_at_start();

// The signals that stop the batch, and those with the end of a child.
sigset_t stop_set();
sigset_t stop_and_child_set();

// The exit status of a batch stopped by `signal`: 130, 143 or 129.
int exit_status_for(int signal);

// Throws Stopped when a stop signal is pending or was taken already.
void check_stop();

// Waits for the child `pid` to end and returns its wait status. When a
// stop signal comes first, the child is killed and reaped, and Stopped
// thrown.
int wait_for_child(pid_t pid);

// The signal mask and dispositions a program started by a worker gets:
// nothing blocked, and the stop signals, SIGCHLD and SIGPIPE at their
// defaults.
sigset_t nothing_blocked();
sigset_t reset_to_default();

} // namespace stop_signals

#endif

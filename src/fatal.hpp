// The one way the program's own checks end a run.
#ifndef CDMG2CSV_FATAL_HPP
#define CDMG2CSV_FATAL_HPP

#include "process.hpp"

#include <string_view>

// Exit status of a run stopped by one of the program's own checks.
using process::kExitRefused;

// Writes "cdmg2csv: <message>" as one line on standard error and ends the run
// with kExitRefused; the run-time closes its units on the way out. A signal
// that comes meanwhile waits: the run ends as decided.
[[noreturn]] void fatal(std::string_view message);

#endif

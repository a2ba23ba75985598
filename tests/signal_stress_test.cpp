// Signals at random moments never hang a run: an interrupt, a termination
// request or a hangup 0 to 100 ms into runs on a typical and on a
// 1,000,000-sample accelerogram, with a console that reads at once and with
// one that keeps the program's writes waiting. Every run ends within two
// seconds with its report and status 1, or completes with status 0 when the
// signal came after its end, and every table is a prefix of the whole table.
//
// CDMG2CSV_STRESS_RUNS sets the number of runs, shared among the four cases
// (120 by default, to keep the suite short; CDMG2CSV_STRESS_RUNS=1000 is the
// full stress test).
#include "accelerogram.hpp"
#include "program_run.hpp"
#include "scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int kDefaultRuns = 120;
constexpr int kCases = 4;
// Signals come at a random moment this long after the start: after the run
// has set up its signal handlers, since before that a signal ends it by its
// default action, as it would any program.
constexpr int kLatestSignalMicroseconds = 100000;
// The slow console starts reading at a random moment this long after it.
constexpr int kLatestReaderMilliseconds = 100;
constexpr double kLongestEndingMs = 2000.0;
// A signal while a component is read or copied ends the run this soon.
constexpr double kPromptEndingMs = 100.0;

const std::string kDtEcho = "0.00499999989";

struct StressCase {
  const char *name;
  int samples;
  bool slow_console;

  // Test names show the case's name, not its bytes.
  friend void PrintTo(const StressCase &c, std::ostream *os) { *os << c.name; }
};

int runs_per_case() {
  const char *runs = std::getenv("CDMG2CSV_STRESS_RUNS");
  const int total = runs == nullptr ? kDefaultRuns : std::atoi(runs);
  return std::max(1, total / kCases);
}

// `nt` samples that fit their fields and never repeat for long.
Component accelerogram(int nt) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(nt));
  for (int k = 1; k <= nt; ++k) {
    samples.push_back((k % 4000) * 0.25 - 500.0);
  }
  return component(nt, "0.005", samples);
}

std::string report(int signal) {
  switch (signal) {
  case SIGINT:
    return "Interrupt\n";
  case SIGTERM:
    return "Killed\n";
  default:
    return "Hangup\n";
  }
}

bool has_ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info,
                  WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Waits until the run `pid` catches SIGTERM, or has ended.
void wait_until_started(pid_t pid) {
  const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline && !has_ended(pid)) {
    std::ifstream status(status_file);
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) == 0 &&
          (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1U)) {
        return;
      }
    }
    std::this_thread::sleep_for(microseconds(100));
  }
}

bool is_prefix(const std::string &part, const std::string &whole) {
  return part.size() <= whole.size() &&
         whole.compare(0, part.size(), part) == 0;
}

Clock::duration median(std::vector<Clock::duration> durations) {
  if (durations.empty()) {
    return {};
  }
  std::nth_element(durations.begin(),
                   durations.begin() +
                       static_cast<std::ptrdiff_t>(durations.size() / 2),
                   durations.end());
  return durations[durations.size() / 2];
}

double in_ms(Clock::duration d) {
  return static_cast<double>(duration_cast<microseconds>(d).count()) / 1000.0;
}

class SignalStressTest : public testing::TestWithParam<StressCase> {};

TEST_P(SignalStressTest, EveryRunEndsSoonWithItsReportAndAPrefix) {
  const StressCase &c = GetParam();
  const ScratchDirectory directory;
  const Component each = accelerogram(c.samples);
  put_equal_components(directory, each);
  const std::string console = transcript(each, kDtEcho, c.samples);
  // The whole table, from a run left alone; made only when a run leaves a
  // table to compare with it.
  std::string table;
  auto whole_table = [&]() -> const std::string & {
    if (table.empty()) {
      EXPECT_EQ(run_cdmg2csv(directory.path(), "whole.csv\n").status, "exit 0");
      table = directory.read("whole.csv");
    }
    return table;
  };
  // An earlier file under the output name: a run ended before the table was
  // opened leaves it as it was, one ended later leaves no byte of it.
  const std::string earlier(4096, 'x');

  std::mt19937 random(20261213 + static_cast<unsigned>(c.samples) +
                      (c.slow_console ? 1U : 0U));
  const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  const int runs = runs_per_case();
  int signalled = 0;
  int cut_tables = 0;
  std::vector<Clock::duration> endings;
  for (int run = 0; run < runs; ++run) {
    directory.put("out.csv", earlier);
    const int signal = kSignals[random() % 3];
    const microseconds delay(random() % (kLatestSignalMicroseconds + 1));
    RunOptions options;
    options.input = "out.csv\n";
    options.time_limit = std::chrono::seconds(20);
    if (c.slow_console) {
      options.out = Stream::kSlowReader;
      options.slow_reader_delay =
          milliseconds(random() % (kLatestReaderMilliseconds + 1));
    }
    Clock::duration ending{};
    options.while_running = [&](pid_t pid) {
      wait_until_started(pid);
      std::this_thread::sleep_for(delay);
      ::kill(pid, signal); // a run that has ended is not reaped yet
      const Clock::time_point sent = Clock::now();
      siginfo_t info{};
      while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) <
                 0 &&
             errno == EINTR) {
      }
      ending = Clock::now() - sent;
    };
    const RunResult result = run_cdmg2csv(directory.path(), options);
    const std::string left = directory.read("out.csv");
    EXPECT_LE(in_ms(ending), kLongestEndingMs) << "run " << run;
    if (result.status == "exit 0") {
      // The signal came after the end.
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, console);
      EXPECT_TRUE(left == whole_table()) << "run " << run;
      continue;
    }
    ++signalled;
    endings.push_back(ending);
    EXPECT_EQ(result.status, "exit 1") << "run " << run << ": " << result.err;
    EXPECT_EQ(result.err, report(signal)) << "run " << run;
    EXPECT_TRUE(is_prefix(result.out, console))
        << "run " << run << ": the transcript is no prefix of the whole";
    EXPECT_TRUE(left == earlier || is_prefix(left, whole_table()))
        << "run " << run << ": the " << left.size()
        << " bytes left are no prefix of the table";
    if (left != earlier && left.size() < whole_table().size()) {
      ++cut_tables;
    }
  }
  std::printf("%s: %d runs, %d ended by the signal, %d of them with the "
              "table cut; ending took %.1f ms (median), %.1f ms (longest)\n",
              c.name, runs, signalled, cut_tables, in_ms(median(endings)),
              endings.empty()
                  ? 0.0
                  : in_ms(*std::max_element(endings.begin(), endings.end())));
  if (c.samples == 1000000) {
    // Every signal comes while the components are read or copied.
    EXPECT_EQ(signalled, runs);
    if (!c.slow_console) {
      EXPECT_LE(in_ms(median(endings)), kPromptEndingMs);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalStressTest,
    testing::Values(StressCase{"typical", 33000, false},
                    StressCase{"typical_slow_console", 33000, true},
                    StressCase{"million", 1000000, false},
                    StressCase{"million_slow_console", 1000000, true}),
    [](const testing::TestParamInfo<StressCase> &test) {
      return test.param.name;
    });

} // namespace

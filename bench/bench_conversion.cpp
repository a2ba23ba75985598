// Times whole conversions of generated accelerograms and reads the peak
// resident memory of each run. For each size (33,000 and 1,000,000 samples a
// component by default) it converts the same samples as plain component files
// with LF and with CR-LF line ends and in the published Volume 2 layout, and
// has the run-time alone do the same reading and writing of the LF files, all
// in turns in one run. It prints the median wall time and the peak memory of
// each, and the median ratio of each conversion to the run-time alone (and
// of the published layout to the plain CR-LF files) taken round by round.
//
//   bench_conversion [SAMPLES...]         time these sizes
//   bench_conversion --make DIR SAMPLES   only write the accelerograms into
//                                         DIR/lf, DIR/crlf and DIR/published
#include "record_layout.hpp"
#include "v2/formats/csmip_v2_layout.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace v2 = csmip_v2_layout;

namespace {

constexpr int kRuns = 21;
constexpr int kDefaultSizes[] = {33000, 1000000};
constexpr double kDt = 0.005;
// The motion lasts this many samples and then starts again, so that a long
// record holds values like a short one instead of decaying to zeros.
constexpr int kMotionSamples = 33000;
constexpr std::size_t kTextColumns = 80;
constexpr const char *kTableName = "bench.csv";

// Sample k of the made-up motion of channel `index`, in a field of ten
// columns with three decimals (no field fills its columns, so no values
// touch).
void append_sample(std::string &line, int index, int k) {
  const double t = (k % kMotionSamples) * kDt;
  char field[32];
  std::snprintf(field, sizeof field, "%10.3f",
                300.0 * std::exp(-t / 40.0) * std::sin(2.0 * t * (index + 1)));
  line += field;
}

// Writes the `samples` samples of channel `index` through `record`, eight a
// record.
template <typename Record>
void sample_records(Record record, int index, int samples) {
  std::string line;
  for (int k = 0; k < samples; ++k) {
    append_sample(line, index, k);
    if (k % layout::kSamplesPerRecord == layout::kSamplesPerRecord - 1 ||
        k == samples - 1) {
      record(line);
      line.clear();
    }
  }
}

// A component file of the plain layout: short header records, the samples.
std::string plain_component(int index, int samples, const char *line_end) {
  std::string text;
  auto record = [&](const std::string &r) { text += r + line_end; };
  record("Corrected accelerogram   BENCHMARK STATION  Chan " +
         std::to_string(index));
  for (int r = layout::kTitleRecord + 1; r < layout::kCountRecord; ++r) {
    record("header record " + std::to_string(r));
  }
  record(std::to_string(samples) + " samples of acceleration");
  record("0.005 sec between samples");
  for (int r = layout::kIntervalRecord + 1; r < layout::kCaptionRecord; ++r) {
    record("header record " + std::to_string(r));
  }
  record(std::to_string(samples) + " points of accel data (8f10.3)");
  sample_records(record, index, samples);
  return text;
}

// A channel in the published Volume 2 layout, CR-LF line ends and text
// records of 80 columns: the header records, the same accelerations as
// plain_component, then a velocity and a displacement block of as many
// values and the record that ends the channel.
std::string published_component(int index, int samples) {
  std::string text;
  auto record = [&](std::string r) {
    if (r.size() < kTextColumns) {
      r.resize(kTextColumns, ' ');
    }
    text += r + "\r\n";
  };
  auto caption = [&](const char *block, const char *units) {
    record("  " + std::to_string(samples) + " points of " + block +
           " data equally spaced at 0.005 sec, in " + units + " (8f10.3)");
  };
  const std::string chan = std::string(v2::kChannelWord) + "  " +
                           std::to_string(index + 1) + ":  360 Deg";
  for (int r = v2::kTitleRecord; r < v2::kIntegerHeaderRecord; ++r) {
    switch (r) {
    case v2::kTitleRecord:
      record("Corrected accelerogram   99999-S0001-26345.12       " + chan);
      break;
    case v2::kStartTimeRecord:
      record(std::string(v2::kStartTimeWords) + " 12/12/26, 10:34: 1.0 UTC");
      break;
    case v2::kStationRecord:
      record(std::string(v2::kStationWords) + " 99999   45.000N, 120.000W");
      break;
    case v2::kChannelRecord:
      record(chan);
      break;
    case v2::kCountRecord:
      record("  " + std::to_string(samples) +
             " points of instrument- and baseline-corrected accel, veloc "
             "and displ data");
      break;
    case v2::kIntervalRecord:
      record(std::string(layout::kIntervalWords) + "   0.005  sec.");
      break;
    case v2::kPeakAccelerationRecord:
      record("Peak acceleration =  -300.000    cm/sec/sec  at    0.785   sec.");
      break;
    default:
      record("Header text record " + std::to_string(r));
    }
  }
  for (int r = 0; r < v2::kIntegerHeaderRecords; ++r) {
    std::string line;
    for (int f = 0; f < v2::kIntegersPerRecord; ++f) {
      line += " -999";
    }
    record(line);
  }
  for (int r = 0; r < v2::kRealHeaderRecords; ++r) {
    std::string line;
    for (int f = 0; f < v2::kRealsPerRecord; ++f) {
      line += "  -999.000";
    }
    record(line);
  }
  caption("accel", "cm/sec2.");
  sample_records(record, index, samples);
  caption("veloc", "cm/sec. ");
  sample_records(record, index + 3, samples);
  caption("displ", "cm.     ");
  sample_records(record, index + 6, samples);
  record(std::string(layout::kEndOfChannel) +
         "  ----------  End of data for "
         "channel  " +
         std::to_string(index + 1) + "  ----------");
  return text;
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Writes the three accelerograms of `samples` samples a component into
// `directory`/lf, /crlf and /published.
void make_accelerograms(const fs::path &directory, int samples) {
  for (const char *layout_name : {"lf", "crlf", "published"}) {
    const fs::path into = directory / layout_name;
    fs::create_directories(into);
    for (int i = 0; i < 3; ++i) {
      const std::string name(layout::kComponentFiles[i]);
      const std::string layout_kind = layout_name;
      write_file(into / name,
                 layout_kind == "published"
                     ? published_component(i, samples)
                     : plain_component(i, samples,
                                       layout_kind == "lf" ? "\n" : "\r\n"));
    }
  }
}

struct Measure {
  double seconds;
  long peak_kib;
};

Measure run_once(const std::string &program, const fs::path &directory) {
  int in[2];
  if (::pipe(in) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::close(in[0]);
    ::close(in[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    if (::chdir(directory.c_str()) != 0) {
      ::_exit(127);
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  const std::string name = std::string(kTableName) + "\n";
  if (::write(in[1], name.data(), name.size()) < 0) {
    throw std::runtime_error("write failed");
  }
  ::close(in[1]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto stop = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(program + " failed in " + directory.string());
  }
  return {std::chrono::duration<double>(stop - start).count(), usage.ru_maxrss};
}

struct Case {
  const char *label;
  std::string program;
  fs::path directory;
};

struct Summary {
  double median_ms;
  long peak_kib;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Times the cases at one size and prints the figures. The cases run in
// turns, so that the machine's drift falls on each alike, and each ratio is
// the median of the ratios of one round.
void bench_size(int samples) {
  const fs::path root = fs::temp_directory_path() /
                        ("cdmg2csv-bench-" + std::to_string(::getpid()));
  make_accelerograms(root, samples);
  const std::vector<Case> cases = {
      {"run-time alone (LF files)", RUNTIME_BASELINE_EXECUTABLE, root / "lf"},
      {"cdmg2csv, LF files", CDMG2CSV_EXECUTABLE, root / "lf"},
      {"cdmg2csv, CR-LF files", CDMG2CSV_EXECUTABLE, root / "crlf"},
      {"cdmg2csv, published layout", CDMG2CSV_EXECUTABLE, root / "published"}};
  constexpr std::size_t kYardstick = 0;
  constexpr std::size_t kPlainCrLf = 2;
  constexpr std::size_t kPublished = 3;

  std::vector<std::vector<double>> times(cases.size());
  std::vector<long> peaks(cases.size(), 0);
  for (int run = 0; run < kRuns; ++run) {
    for (std::size_t c = 0; c < cases.size(); ++c) {
      const Measure m = run_once(cases[c].program, cases[c].directory);
      times[c].push_back(m.seconds * 1000.0);
      peaks[c] = std::max(peaks[c], m.peak_kib);
    }
  }
  // The three conversions of the same samples write the same table.
  const std::string table = read_file(cases[1].directory / kTableName);
  for (std::size_t c = 2; c < cases.size(); ++c) {
    if (read_file(cases[c].directory / kTableName) != table) {
      throw std::runtime_error(std::string(cases[c].label) +
                               " wrote another table than the LF files");
    }
  }

  auto ratio = [&](std::size_t c, std::size_t to) {
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
      ratios.push_back(times[c][static_cast<std::size_t>(run)] /
                       times[to][static_cast<std::size_t>(run)]);
    }
    return median(ratios);
  };
  std::printf("%d samples a component, median of %d runs each\n", samples,
              kRuns);
  std::printf("%-30s %10s %12s %11s\n", "", "time", "peak memory",
              "/ run-time");
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::printf("%-30s %7.1f ms %8.1f MiB", cases[c].label, median(times[c]),
                static_cast<double>(peaks[c]) / 1024.0);
    if (c != kYardstick) {
      std::printf(" %11.3f", ratio(c, kYardstick));
    }
    std::printf("\n");
  }
  std::printf("published layout / plain CR-LF files: %.3f\n\n",
              ratio(kPublished, kPlainCrLf));
  std::fflush(stdout);
  fs::remove_all(root);
}

int sample_count(const char *text) {
  const int samples = std::atoi(text);
  if (samples <= 0) {
    throw std::runtime_error(std::string("not a sample count: ") + text);
  }
  return samples;
}

} // namespace

int main(int argc, char **argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--make") {
      if (args.size() != 3) {
        throw std::runtime_error("usage: bench_conversion --make DIR SAMPLES");
      }
      make_accelerograms(args[1], sample_count(argv[3]));
      return 0;
    }
    std::vector<int> sizes(std::begin(kDefaultSizes), std::end(kDefaultSizes));
    if (!args.empty()) {
      sizes.clear();
      for (int i = 1; i < argc; ++i) {
        sizes.push_back(sample_count(argv[i]));
      }
    }
    for (const int samples : sizes) {
      bench_size(samples);
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench_conversion: %s\n", e.what());
    return 1;
  }
  return 0;
}

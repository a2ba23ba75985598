// The working copies a component is read from: made, rewritten where the
// published layout needs it, and handed to the run-time's unit.
#include "private_copy.hpp"

#include "fatal.hpp"
#include "process.hpp"
#include "text_filters.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
// The touching-value copy filters a chunk this many bytes at a time.
constexpr std::size_t kReachStep = 4096;
constexpr const char *kCopyStep = "cannot make a working copy";

[[noreturn]] void fail(std::string_view name, const char *step,
                       const std::string &reason) {
  std::string message(name);
  message.append(": ").append(step).append(": ").append(reason);
  fatal(message);
}

// A failure the system gives its reason for, in errno.
[[noreturn]] void fail(std::string_view name, const char *step) {
  fail(name, step, std::strerror(errno));
}

// A read or write that moved fewer bytes than asked, with no error: errno
// holds nothing about it.
[[noreturn]] void fail_short(std::string_view name, const char *step,
                             const char *moved, std::int64_t done,
                             std::int64_t count) {
  fail(name, step,
       "only " + std::to_string(done) + " of " + std::to_string(count) +
           " bytes could be " + moved);
}

// A source that never ends (a device, a pipe fed for ever) would fill the
// memory; the copy stops at the limit.
[[noreturn]] void refuse_size(std::string_view name) {
  std::string message(name);
  message.append(": larger than the ")
      .append(std::to_string(kComponentLimit / kMebibyte))
      .append(" MiB a component file may hold");
  fatal(message);
}

// Writes all of `bytes` to `descriptor`.
bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Calls `take` with each piece read from `descriptor` at its current
// position, and once more with an empty piece at the end of the file. More
// than kComponentLimit bytes are refused before the piece that crosses it
// is taken; an ending signal ends the run between pieces.
template <typename Take>
void read_pieces(int descriptor, std::string_view name, Take take) {
  std::array<char, kChunkSize> chunk{};
  std::int64_t total = 0;
  for (;;) {
    process::end_if_signalled();
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(name, "read");
    }
    total += got;
    if (total > kComponentLimit) {
      refuse_size(name);
    }
    take(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    if (got == 0) {
      return;
    }
  }
}

int new_copy(std::string_view name) {
  const int copy = ::memfd_create("cdmg2csv-component", MFD_CLOEXEC);
  if (copy < 0) {
    fail(name, kCopyStep);
  }
  return copy;
}

// Writes what `descriptor` holds from its current position into `copy`, with
// its CR-LF line ends made LF line ends.
void copy_with_lf_line_ends(int descriptor, int copy, std::string_view name) {
  LineEndFilter filter;
  std::array<char, kChunkSize + 1> filtered; // written before it is read
  read_pieces(descriptor, name, [&](std::string_view piece) {
    const char *end = piece.empty() ? filter.finish(filtered.data())
                                    : filter.filter(piece, filtered.data());
    if (!write_all(copy, std::string_view(filtered.data(),
                                          static_cast<std::size_t>(
                                              end - filtered.data())))) {
      fail(name, kCopyStep);
    }
  });
}

// Writes what `descriptor` holds from its current position into `copy` with
// touching values parted, up to the end of what `reach` says the reads can
// reach of the parted text.
void copy_reachable(int descriptor, int copy, ReadReach reach,
                    std::string_view name) {
  TouchingValueFilter filter;
  std::string parted;
  parted.reserve(2 * kChunkSize);
  std::array<char, kChunkSize> chunk; // filled by read() before use
  while (!reach.ended()) {
    process::end_if_signalled();
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(name, "read");
    }
    parted.clear();
    if (got == 0) {
      filter.finish(parted);
    }
    // A step at a time, so that little is filtered past the reach.
    const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < piece.size() && !reach.ended();
         at += kReachStep) {
      const std::size_t start = parted.size();
      filter.filter(piece.substr(at, kReachStep), parted);
      parted.resize(start + reach.take(std::string_view(parted).substr(start)));
    }
    if (!write_all(copy, parted)) {
      fail(name, kCopyStep);
    }
    if (got == 0) {
      return;
    }
  }
}

// Puts `copy` under `descriptor`, positioned at `offset`.
void replace(int descriptor, int copy, std::int64_t offset,
             std::string_view name) {
  if (::dup2(copy, descriptor) < 0 ||
      ::lseek(descriptor, offset, SEEK_SET) != offset) {
    fail(name, kCopyStep);
  }
  ::close(copy);
}

// Copies `count` bytes from the start of `from` to the current position of
// `to`.
void copy_prefix(int from, int to, std::int64_t count, std::string_view name) {
  std::array<char, kChunkSize> chunk{};
  std::int64_t done = 0;
  while (done < count) {
    process::end_if_signalled();
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(count - done, kChunkSize));
    const ssize_t got = ::pread(from, chunk.data(), want, done);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got == 0) {
        fail_short(name, kCopyStep, "read", done, count);
      }
      fail(name, kCopyStep);
    }
    if (!write_all(to, std::string_view(chunk.data(),
                                        static_cast<std::size_t>(got)))) {
      fail(name, kCopyStep);
    }
    done += got;
  }
}

} // namespace

void make_private_copy(int descriptor, std::string_view name) {
  const int copy = new_copy(name);
  copy_with_lf_line_ends(descriptor, copy, name);
  replace(descriptor, copy, 0, name);
}

std::string peek_record(int descriptor, std::int64_t offset,
                        std::size_t limit, std::string_view name) {
  std::string record(limit, '\0');
  ssize_t got = 0;
  do {
    got = ::pread(descriptor, record.data(), limit, offset);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    fail(name, "read");
  }
  record.resize(static_cast<std::size_t>(got));
  const std::size_t end = record.find('\n');
  if (end != std::string::npos) {
    record.resize(end);
  }
  return record;
}

void blank_bytes(int descriptor, std::int64_t offset, std::size_t count,
                 std::string_view name) {
  const std::string blanks(count, ' ');
  const ssize_t written = ::pwrite(descriptor, blanks.data(), count, offset);
  if (written < 0) {
    fail(name, kCopyStep);
  }
  if (static_cast<std::size_t>(written) != count) {
    fail_short(name, kCopyStep, "written", written,
               static_cast<std::int64_t>(count));
  }
}

void part_touching_values(int descriptor, std::int64_t offset,
                          std::int64_t values, std::int32_t per_read,
                          std::string_view name) {
  const int copy = new_copy(name);
  copy_prefix(descriptor, copy, offset, name);
  if (::lseek(descriptor, offset, SEEK_SET) != offset) {
    fail(name, kCopyStep);
  }
  copy_reachable(descriptor, copy, ReadReach(values, per_read), name);
  replace(descriptor, copy, offset, name);
}

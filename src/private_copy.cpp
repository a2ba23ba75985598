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
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

// Reads the next piece of what `descriptor` holds at its current position
// into `chunk`; empty at the end of the file. `total` counts the bytes read
// of the file: more than kComponentLimit are refused before the piece that
// crosses it is taken. An ending signal ends the run before the read.
std::string_view read_piece(int descriptor, std::array<char, kChunkSize> &chunk,
                            std::int64_t &total, std::string_view name) {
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
    return {chunk.data(), static_cast<std::size_t>(got)};
  }
}

// The part of a regular component file that is not copied yet: a read-only
// descriptor of the file at the first byte not copied, and the line-end
// filter as it stood there. One component is read at a time.
struct Rest {
  int source = -1; // -1 when nothing of the file is left to copy
  LineEndFilter line_ends;
  std::int64_t read = 0; // bytes read of the file so far
};
Rest rest;

void drop_rest() {
  if (rest.source >= 0) {
    ::close(rest.source);
  }
  rest = Rest{};
}

bool is_regular_file(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

int new_copy(std::string_view name) {
  const int copy = ::memfd_create("cdmg2csv-component", MFD_CLOEXEC);
  if (copy < 0) {
    fail(name, kCopyStep);
  }
  return copy;
}

// Writes what `source` holds from its current position into `copy`, with
// its CR-LF line ends made LF line ends by `line_ends`, to its end or, when
// `reach` is given, until the text copied holds all that `reach` can reach.
// Returns whether the whole of `source` was copied.
bool copy_with_lf_line_ends(int source, int copy, LineEndFilter &line_ends,
                            std::int64_t &read, HeaderReach *reach,
                            std::string_view name) {
  std::array<char, kChunkSize> chunk; // filled by read() before use
  std::array<char, kChunkSize + 1> filtered; // written before it is read
  for (;;) {
    const std::string_view piece = read_piece(source, chunk, read, name);
    const char *end = piece.empty() ? line_ends.finish(filtered.data())
                                    : line_ends.filter(piece, filtered.data());
    const std::string_view text(filtered.data(),
                                static_cast<std::size_t>(end - filtered.data()));
    if (!write_all(copy, text)) {
      fail(name, kCopyStep);
    }
    if (piece.empty()) {
      return true;
    }
    if (reach != nullptr && (reach->take(text), reach->ended())) {
      return false;
    }
  }
}

// The next piece of the text from the current position of the working copy
// on `descriptor`: what the copy holds, then what is left of the file, with
// LF line ends; empty at the end. What is taken of the copy is let go at
// once, as it is not read again, so that the memory in use stays near the
// size of one copy (a named pipe's is the whole of it).
std::string_view next_piece(int descriptor, bool &copy_read,
                            std::array<char, kChunkSize> &chunk,
                            std::array<char, kChunkSize + 1> &filtered,
                            std::string_view name) {
  while (!copy_read) {
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(name, "read");
    }
    if (got > 0) {
      if (at >= 0) {
        // Where the system cannot free part of a file, the copy merely
        // stays whole until it is replaced.
        (void)::fallocate(descriptor,
                          FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, got);
      }
      return {chunk.data(), static_cast<std::size_t>(got)};
    }
    copy_read = true;
  }
  if (rest.source < 0) {
    return {};
  }
  const std::string_view piece = read_piece(rest.source, chunk, rest.read, name);
  const char *end = piece.empty()
                        ? rest.line_ends.finish(filtered.data())
                        : rest.line_ends.filter(piece, filtered.data());
  if (piece.empty()) {
    drop_rest();
  }
  return {filtered.data(), static_cast<std::size_t>(end - filtered.data())};
}

// Writes the text from the current position of the working copy on
// `descriptor` on (what the copy holds, then what is left of the file) into
// `copy` with touching values parted, up to the end of what `reach` says the
// reads can reach of the parted text.
void copy_reachable(int descriptor, int copy, ReadReach reach,
                    std::string_view name) {
  TouchingValueFilter filter;
  std::string parted;
  parted.reserve(2 * kChunkSize);
  std::array<char, kChunkSize> chunk;         // filled before use
  std::array<char, kChunkSize + 1> filtered; // filled before use
  bool copy_read = false;
  while (!reach.ended()) {
    process::end_if_signalled();
    const std::string_view piece =
        next_piece(descriptor, copy_read, chunk, filtered, name);
    parted.clear();
    if (piece.empty()) {
      filter.finish(parted);
    }
    // A step at a time, so that little is filtered past the reach.
    for (std::size_t at = 0; at < piece.size() && !reach.ended();
         at += kReachStep) {
      const std::size_t start = parted.size();
      filter.filter(piece.substr(at, kReachStep), parted);
      parted.resize(start + reach.take(std::string_view(parted).substr(start)));
    }
    if (!write_all(copy, parted)) {
      fail(name, kCopyStep);
    }
    if (piece.empty()) {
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

void make_private_copy(int descriptor, const HeaderReads &header,
                       std::string_view name) {
  drop_rest();
  const int copy = new_copy(name);
  if (is_regular_file(descriptor)) {
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > kComponentLimit) {
      refuse_size(name);
    }
    // The file stays open on a descriptor of its own for the samples.
    rest.source = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (rest.source < 0) {
      fail(name, kCopyStep);
    }
    HeaderReach reach(header.records_before, header.value_reads,
                      header.records_after);
    if (copy_with_lf_line_ends(rest.source, copy, rest.line_ends, rest.read,
                               &reach, name)) {
      drop_rest();
    }
  } else {
    LineEndFilter line_ends;
    std::int64_t read = 0;
    copy_with_lf_line_ends(descriptor, copy, line_ends, read, nullptr, name);
  }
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
  drop_rest();
  replace(descriptor, copy, offset, name);
}

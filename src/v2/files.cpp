// The system calls cdmg2csv-v2 makes on files and folders.
#include "files.hpp"

#include "record_error.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// read_file copies the file in 64 KiB chunks.
constexpr std::size_t kChunk = std::size_t{64} * 1024;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kFolderMode = 0777;
// Base mode for staged files, before the umask is taken away.
constexpr mode_t kNewFileMode = 0666;
// At most this many folders are held open at once while nftw walks the tree.
constexpr int kOpenFoldersWhileRemoving = 16;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
  // Owns one descriptor; a negative value means there is none to close.
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return descriptor_; }
  // Closes it now and reports whether that went well.
  bool close() {
    // The descriptor is marked closed before ::close is called, so the destructor never closes it
    // a second time, even when this close fails.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

private:
  int descriptor_;
};

std::string limit_text(std::uint64_t limit) {
  // Whole MiB only: 256 << 20 gives "256 MiB", 1 << 20 gives "1 MiB".
  return std::to_string(limit >> 20) + " MiB";
}

// The mode bits a new file is given: 666 less the process's umask, read
// once (umask can only be read by setting it).
mode_t new_file_mode() {
  // A static local is initialised only once, so the umask is set and restored just the first time;
  // with umask 022 the mode is 0666 & ~022 = 0644.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(kNewFileMode & ~mask);
  }();
  return mode;
}

void write_all(int descriptor, std::string_view bytes,
               const std::string &path) {
  // write may accept fewer bytes than asked, so the rest is written again; a write cut short by a
  // signal (EINTR) is retried.
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw_system_error("cannot write " + path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

} // namespace

Kind kind_of(const std::string &path) {
  struct stat status {};
  // Any stat failure, not only a missing file, counts as kMissing.
  if (::stat(path.c_str(), &status) != 0) {
    return Kind::kMissing;
  }
  if (S_ISREG(status.st_mode)) {
    return Kind::kFile;
  }
  return S_ISDIR(status.st_mode) ? Kind::kFolder : Kind::kOther;
}

bool is_folder_itself(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string read_file(const std::string &path, std::uint64_t limit) {
  // O_NONBLOCK: a FIFO put in place of the file after it was listed opens
  // at once and is refused below, instead of waiting for a writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY |
                                           O_NONBLOCK));
  // Reasons here leave out the path, as the header says; the caller adds how the record names the
  // file.
  if (file.get() < 0) {
    throw_system_error("cannot read it", errno);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    throw_system_error("cannot read it", errno);
  }
  if (!S_ISREG(status.st_mode)) {
    throw RecordError("not a regular file");
  }
  // The size is checked before reading so an oversized file is refused without reading it, and it
  // sizes the reserve.
  if (static_cast<std::uint64_t>(status.st_size) > limit) {
    throw RecordError("larger than " + limit_text(limit) +
                      "; not a record file");
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  std::array<char, kChunk> chunk{};
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw_system_error("cannot read it", errno);
    }
    if (got == 0) {
      return bytes;
    }
    // Checked again for each chunk, because the file can grow after fstat.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      throw RecordError("larger than " + limit_text(limit) +
                        "; not a record file");
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

std::string read_start(const std::string &path, std::size_t count) {
  // A file that cannot be opened yields an empty string instead of an error.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY |
                                           O_NONBLOCK));
  std::string bytes(count, '\0');
  ssize_t got = -1;
  if (file.get() >= 0) {
    // A single read, retried only on EINTR, so it can return fewer than count bytes even from a
    // longer file.
    do {
      got = ::read(file.get(), bytes.data(), count);
    } while (got < 0 && errno == EINTR);
  }
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

std::vector<std::string> folder_files(const std::string &path) {
  DIR *folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    throw_system_error("cannot read the folder " + path, errno);
  }
  std::vector<std::string> names;
  // errno is reset before each readdir so that its null at the end of the folder can be told apart
  // from a null caused by a failure.
  errno = 0;
  while (const dirent *entry = ::readdir(folder)) {
    struct stat status {};
    // Flags 0 follow symbolic links; an entry whose stat fails is skipped, and "." and ".." drop
    // out because they are folders.
    if (::fstatat(::dirfd(folder), entry->d_name, &status, 0) == 0 &&
        S_ISREG(status.st_mode)) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    throw_system_error("cannot read the folder " + path, error);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // "a/" and "b" give "a/b" with no doubled slash; "" and "b" give "b".
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  path.append(name);
  return path;
}

namespace {

// `path` without the slashes at its end, but "/" stays "/".
std::string_view without_trailing_slashes(std::string_view path) {
  // The size > 1 condition keeps "/" from becoming empty.
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  return path;
}

} // namespace

std::string base_name(std::string_view path) {
  path = without_trailing_slashes(path);
  const std::size_t slash = path.rfind('/');
  // A path with no slash is its own last part, and "/" is its own base name.
  if (slash == std::string_view::npos || path == "/") {
    return std::string(path);
  }
  return std::string(path.substr(slash + 1));
}

std::string folder_name(std::string_view path) {
  path = without_trailing_slashes(path);
  const std::size_t slash = path.rfind('/');
  // "b.v2" has no slash, so it is in ".".
  if (slash == std::string_view::npos) {
    return ".";
  }
  // The slash itself is kept before trimming so "/a" gives "/"; "a//b" trims "a//" to "a".
  std::string_view folder = without_trailing_slashes(path.substr(0, slash + 1));
  return folder.empty() ? "/" : std::string(folder);
}

std::string resolved(const std::string &path) {
  // With a null buffer realpath allocates the result, which is freed here after being copied.
  char *absolute = ::realpath(path.c_str(), nullptr);
  if (absolute == nullptr) {
    return "";
  }
  std::string result(absolute);
  std::free(absolute);
  return result;
}

void make_folders(const std::string &path) {
  std::size_t at = 0;
  for (;;) {
    // The search starts at position 1 so the leading slash of an absolute path is not a part of
    // its own: "/x/y" makes "/x", then "/x/y".
    at = path.find('/', at + 1);
    const std::string part = path.substr(0, at);
    // EEXIST is ignored for every part, even when that part is a file; the kind_of check after the
    // loop catches a file in the way at the last part.
    if (!part.empty() && ::mkdir(part.c_str(), kFolderMode) != 0 &&
        errno != EEXIST) {
      throw_system_error("cannot make the folder " + part, errno);
    }
    if (at == std::string::npos) {
      break;
    }
  }
  if (kind_of(path) != Kind::kFolder) {
    throw RecordError("cannot make the folder " + path +
                      ": a file of that name is in the way");
  }
}

std::string make_private_folder(const std::string &parent,
                                std::string_view prefix) {
  std::string name = join(parent, prefix);
  // mkdtemp replaces the six X's in place and creates the folder with mode 700.
  name += "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    throw_system_error("cannot make a scratch folder in " + parent, errno);
  }
  return name;
}

void remove_tree(const std::string &path) noexcept {
  ::nftw(
      path.c_str(),
      [](const char *name, const struct stat *, int type, struct FTW *) {
        // FTW_DEPTH hands a folder over (FTW_DP) only after its contents, so it is already empty
        // when rmdir runs; FTW_PHYS keeps links from being followed, FTW_MOUNT keeps the walk on
        // one file system, and returning 0 carries on past any removal that fails.
        if (type == FTW_DP) {
          ::rmdir(name);
        } else {
          ::unlink(name);
        }
        return 0;
      },
      kOpenFoldersWhileRemoving, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

void write_new_file(const std::string &path, std::string_view bytes) {
  // O_EXCL with O_NOFOLLOW makes the open fail when anything, a symbolic link included, is already
  // at path.
  Descriptor file(::open(path.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         kPrivateFile));
  if (file.get() < 0) {
    throw_system_error("cannot write " + path, errno);
  }
  write_all(file.get(), bytes, path);
  // Close is checked because some write errors are only reported when the file is closed.
  if (!file.close()) {
    throw_system_error("cannot write " + path, errno);
  }
}

std::string stage_file(const std::string &folder, std::string_view prefix,
                       std::string_view bytes) {
  // A folder "out" and a prefix "table" give "out/.table.XXXXXX", whose X's mkostemp replaces.
  std::string path = join(folder, ".");
  path.append(prefix).append(".XXXXXX");
  Descriptor file(::mkostemp(path.data(), O_CLOEXEC));
  if (file.get() < 0) {
    throw_system_error("cannot write a table into " + folder, errno);
  }
  try {
    // mkostemp creates the file mode 600; fchmod gives it the usual new-file mode, so the table
    // put in place reads like any other new file.
    if (::fchmod(file.get(), new_file_mode()) != 0) {
      throw_system_error("cannot write " + path, errno);
    }
    write_all(file.get(), bytes, path);
    if (!file.close()) {
      throw_system_error("cannot write " + path, errno);
    }
  } catch (...) {
    // Any failure removes the partly written staged file before the exception goes on.
    remove_file(path);
    throw;
  }
  return path;
}

void rename_onto(const std::string &from, const std::string &to) {
  // rename replaces the entry at `to` in a single step, so a reader sees either the old file or
  // the new one.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    throw_system_error("cannot put the table in place as " + to, errno);
  }
}

void remove_file(const std::string &path) noexcept { ::unlink(path.c_str()); }

std::string scratch_parent() {
  const char *tmpdir = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty is treated as if it were unset.
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

} // namespace files

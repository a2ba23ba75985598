// The typed layer over libzip: entries of a .zip and their bytes.
#include "zip_archive.hpp"

#include "files.hpp"
#include "record_error.hpp"

#include <array>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Bytes asked of each zip_fread; read holds one such buffer and checks the limit after each piece.
constexpr std::size_t kChunk = std::size_t{64} * 1024;
// Unix file modes sit in the upper half of a Unix entry's external
// attributes.
constexpr int kUnixModeShift = 16;
// Both signatures are four bytes long, so looks_like_zip reads kLocalHeader.size() bytes once and
// compares them with each.
constexpr std::string_view kLocalHeader = "PK\x03\x04";
constexpr std::string_view kEmptyArchive = "PK\x05\x06";

// Whole MiB, cut toward zero by the shift: a limit of 100 MiB plus 5 bytes shows "100 MiB", and
// any limit under 1 MiB shows "0 MiB".
std::string limit_text(std::uint64_t limit) {
  return std::to_string(limit >> 20) + " MiB";
}

// Closes an entry opened for reading when it goes out of scope.
struct EntryCloser {
  // Lets read close the entry on every return and every throw from its loop.
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

// zip_open reports a failure only as a code; it is turned into text through a zip_error_t that is
// freed before the throw, so the message keeps its own copy.
ZipArchive::ZipArchive(const std::string &path) : path_(path) {
  int error = 0;
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive_ == nullptr) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, error);
    const std::string text = zip_error_strerror(&reason);
    zip_error_fini(&reason);
    throw RecordError("cannot read the .zip: " + text);
  }
}

ZipArchive::~ZipArchive() { zip_discard(archive_); }

std::vector<ZipArchive::Entry> ZipArchive::entries() const {
  std::vector<Entry> result;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t status;
    zip_stat_init(&status);
    // One unreadable entry, or one without a name, fails the whole listing rather than leaving a
    // gap in it.
    if (zip_stat_index(archive_, index, 0, &status) != 0 ||
        (status.valid & ZIP_STAT_NAME) == 0) {
      throw RecordError("cannot read the .zip: " +
                        std::string(zip_strerror(archive_)));
    }
    Entry entry;
    entry.index = index;
    entry.name = status.name;
    entry.size = (status.valid & ZIP_STAT_SIZE) != 0 ? status.size : 0;
    entry.encrypted = (status.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
                      status.encryption_method != ZIP_EM_NONE;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    bool link_or_special = false;
    // The mode is read only from entries whose system is Unix; a mode with no type bits counts as
    // a plain file, and any type other than regular (link, device, pipe) as special.
    if (zip_file_get_external_attributes(archive_, index, 0, &system,
                                         &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      const auto mode = static_cast<mode_t>(attributes >> kUnixModeShift);
      link_or_special = (mode & S_IFMT) != 0 && !S_ISREG(mode);
    }
    entry.regular = !entry.name.empty() && entry.name.back() != '/' &&
                    !link_or_special;
    result.push_back(entry);
  }
  return result;
}

std::string ZipArchive::read(const Entry &entry, std::uint64_t limit) const {
  // The stated size is checked first to refuse early, but it may be wrong, so the loop below
  // counts the bytes again.
  if (entry.size > limit) {
    throw RecordError(entry.name + ": unpacks to more than " +
                      limit_text(limit) + "; not read");
  }
  const std::unique_ptr<zip_file_t, EntryCloser> file(
      zip_fopen_index(archive_, entry.index, 0));
  if (file == nullptr) {
    throw RecordError(entry.name + ": cannot unpack: " +
                      std::string(zip_strerror(archive_)));
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(entry.size));
  std::array<char, kChunk> chunk{};
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      throw RecordError(entry.name + ": cannot unpack: " +
                        std::string(zip_file_strerror(file.get())));
    }
    if (got == 0) {
      return bytes;
    }
    // Checked before the append, so bytes never grows past limit: with a limit of 100 KiB and 64
    // KiB held, a further piece of 64 KiB throws.
    if (bytes.size() + static_cast<std::uint64_t>(got) > limit) {
      throw RecordError(entry.name + ": unpacks to more than " +
                        limit_text(limit) + "; not read");
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

bool looks_like_zip(const std::string &path) {
  const std::string start = files::read_start(path, kLocalHeader.size());
  return start == kLocalHeader || start == kEmptyArchive;
}

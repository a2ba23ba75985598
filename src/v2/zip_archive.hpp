// A small typed layer over libzip for reading the entries of a .zip record:
// the rest of cdmg2csv-v2 sees entries with a name, a kind and a size, and
// reads one into memory under a size limit. No entry is ever written to a
// path made from its name.
#ifndef CDMG2CSV_V2_ZIP_ARCHIVE_HPP
#define CDMG2CSV_V2_ZIP_ARCHIVE_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;

class ZipArchive {
public:
  struct Entry {
    std::uint64_t index = 0;
    std::string name;       // as stored: may hold "../" or start with "/"
    bool regular = false;   // a file, not a folder or a symbolic link
    bool encrypted = false;
    std::uint64_t size = 0; // unpacked, as the .zip states it
  };

  // Opens the .zip file `path`; throws a RecordError when it is not one.
  explicit ZipArchive(const std::string &path);
  ~ZipArchive();
  ZipArchive(const ZipArchive &) = delete;
  ZipArchive &operator=(const ZipArchive &) = delete;

  std::vector<Entry> entries() const;

  // The unpacked bytes of `entry`; an entry that unpacks to more than
  // `limit` bytes is refused before more than `limit` bytes are held,
  // whatever size the .zip states.
  std::string read(const Entry &entry, std::uint64_t limit) const;

private:
  std::string path_;
  zip *archive_ = nullptr;
};

// Whether the file `path` starts like a .zip file.
bool looks_like_zip(const std::string &path);

#endif

// Reads the files of one record into memory.
#include "record_sources.hpp"

#include "files.hpp"
#include "formats/formats.hpp"
#include "record_error.hpp"
#include "zip_archive.hpp"

#include <algorithm>

namespace {

// Whole mebibytes, rounded down: a limit of 5 << 20 bytes reads "5 MiB", and any bytes past the
// last whole MiB are not shown.
std::string limit_text(std::uint64_t limit) {
  return std::to_string(limit >> 20) + " MiB";
}

// Adds `file` to `sources`, keeping the record under its limit in all.
void add(RecordSources &sources, std::uint64_t &total, SourceFile file) {
  // The total is raised before the check, so the file that carries the record past the limit is
  // refused before it is pushed, and the RecordError ends the whole read.
  total += file.bytes.size();
  if (total > files::kRecordLimit) {
    throw RecordError("its files hold more than " +
                      limit_text(files::kRecordLimit) + " in all; not read");
  }
  sources.files.push_back(std::move(file));
}

RecordSources read_folder(const std::string &path,
                          const std::function<void()> &check_stop) {
  RecordSources sources;
  std::uint64_t total = 0;
  for (const std::string &name : files::folder_files(path)) {
    // Files with other names are skipped: they are not read, not counted toward the total and get
    // no stop check.
    if (!formats::is_record_file_name(name)) {
      continue;
    }
    check_stop();
    // A RecordError from reading or from the total is thrown again with the file's name in front,
    // as "NAME: its files hold more than 5 MiB in all; not read".
    try {
      add(sources, total,
          {name, files::read_file(files::join(path, name), files::kFileLimit)});
    } catch (const RecordError &error) {
      throw RecordError(name + ": " + error.what());
    }
  }
  if (sources.files.empty()) {
    throw RecordError("no record file (" + formats::record_extensions() +
                      ") in the folder");
  }
  return sources;
}

RecordSources read_zip(const std::string &path,
                       const std::function<void()> &check_stop) {
  const ZipArchive archive(path);
  RecordSources sources;
  std::uint64_t total = 0;
  // In name order, as a folder's files, whatever order the .zip keeps.
  std::vector<ZipArchive::Entry> entries = archive.entries();
  // std::string's < compares byte by byte, so an entry "B" sorts before "a"; stable_sort keeps the
  // archive's order for equal names.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ZipArchive::Entry &a, const ZipArchive::Entry &b) {
                     return a.name < b.name;
                   });
  for (const ZipArchive::Entry &entry : entries) {
    // Folders, symbolic links and other special entries are not read.
    if (!entry.regular || !formats::is_record_file_name(entry.name)) {
      continue;
    }
    // An encrypted record entry ends the whole read before any of its bytes are taken, even when
    // other entries could be read.
    if (entry.encrypted) {
      throw RecordError(entry.name +
                        ": encrypted; unpack the .zip with its password and "
                        "give the folder instead");
    }
    check_stop();
    add(sources, total, {entry.name, archive.read(entry, files::kFileLimit)});
  }
  if (sources.files.empty()) {
    throw RecordError("no record file (" + formats::record_extensions() +
                      ") in the .zip");
  }
  return sources;
}

} // namespace

RecordSources read_record_sources(const std::string &path,
                                  const std::function<void()> &check_stop) {
  switch (files::kind_of(path)) {
  case files::Kind::kMissing:
    throw RecordError("no such file or folder");
  case files::Kind::kOther:
    throw RecordError("not a file or folder");
  case files::Kind::kFolder:
    return read_folder(path, check_stop);
  case files::Kind::kFile:
    break;
  }
  // A plain file is either unpacked as a .zip or taken whole as the record, without checking its
  // name against the record extensions.
  if (looks_like_zip(path)) {
    return read_zip(path, check_stop);
  }
  RecordSources sources;
  sources.single_file = true;
  sources.files.push_back(
      {files::base_name(path), files::read_file(path, files::kFileLimit)});
  return sources;
}

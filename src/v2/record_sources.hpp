// The files of one record, read into memory: the record file itself, the
// record files of a folder, or those of a .zip (unpacked with libzip under
// the .zip's limits, never onto a path made from an entry's name).
#ifndef CDMG2CSV_V2_RECORD_SOURCES_HPP
#define CDMG2CSV_V2_RECORD_SOURCES_HPP

#include <functional>
#include <string>
#include <vector>

struct SourceFile {
  std::string name; // as the record names it: the file or entry name
  std::string bytes;
};

struct RecordSources {
  bool single_file = false; // the record is one file, not a folder or .zip
  std::vector<SourceFile> files;
};

// Reads the record `path`. `check_stop` is called between files, so that a
// batch being stopped need not wait for the rest. Throws a RecordError:
// no such file or folder, a folder or .zip without a record file, an
// encrypted entry, a file or entry above files::kFileLimit, or a record
// above files::kRecordLimit in all.
RecordSources read_record_sources(const std::string &path,
                                  const std::function<void()> &check_stop);

#endif

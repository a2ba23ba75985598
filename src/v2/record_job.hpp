// The road of one record through cdmg2csv-v2: its files, their channels,
// the channels of each table, cdmg2csv on them, the checks of the table,
// the table put in place, and the lines that report it. A worker runs one
// record job at a time.
#ifndef CDMG2CSV_V2_RECORD_JOB_HPP
#define CDMG2CSV_V2_RECORD_JOB_HPP

#include "choose.hpp"

#include <optional>
#include <string>
#include <vector>

// One table to make of a record.
struct TableJob {
  std::optional<StationNumbers> stations; // -c, or the default rule
  std::string folder;                     // where the table goes
  std::string path;                       // the table, as reports show it
  std::string metadata_path;              // NAME.json beside it
};

struct RecordJob {
  std::string record;             // the record's path, or the -r NAME
  std::vector<std::string> files; // with -r: the files of the record
  Quantity quantity = Quantity::kAcceleration; // -q
  bool list = false;       // -l: list the channels, convert nothing
  bool make_folder = false; // -d names a folder that may be missing
  bool several_tables = false; // several -c: name the -c in a failure
  std::vector<TableJob> tables;
  // Failures decided before the batch starts (table names that clash).
  std::vector<std::string> refusals;
};

// What a record job printed, in order, and whether it all succeeded.
struct RecordOutcome {
  // Standard output, standard error, and a row of the batch's --summary.
  enum class Stream : char { kOutput = 'o', kError = 'e', kSummary = 's' };
  struct Piece {
    Stream stream;
    std::string text;
  };
  bool ok = true;
  std::vector<Piece> pieces;

  void print(Stream stream, std::string text);
  // A failure line: "cdmg2csv-v2: RECORD: REASON".
  void fail(const std::string &record, const std::string &reason);
};

// Runs `job` with the cdmg2csv at `converter`. Throws
// stop_signals::Stopped when the batch is stopped meanwhile, after cleaning
// up its scratch folder and any staged table.
RecordOutcome run_record(const RecordJob &job, const std::string &converter);

// "4,6,5": station numbers as -c writes them.
std::string station_text(const StationNumbers &stations);

#endif

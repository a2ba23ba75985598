// What a table holds, said beside it: NAME.json, with the record, its
// station, the quantity and units, nt and dt, and for each column the
// channel, its file, its nt and the peaks of its header and of the table;
// and the same fields flattened into one row of the batch's --summary.
#ifndef CDMG2CSV_V2_METADATA_HPP
#define CDMG2CSV_V2_METADATA_HPP

#include "channel.hpp"
#include "table_check.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct TableFacts {
  std::string record; // as the user named it (or -r NAME)
  std::string table;  // the table's path, as reports show it
  Columns columns;
  std::int64_t rows = 0;
  ColumnPeaks peaks;
  std::vector<std::string> warnings;
};

// The metadata of a table, its fields in a fixed order; fields the record
// does not give are null. docs/table-metadata.schema.json describes it.
nlohmann::ordered_json table_metadata(const TableFacts &facts);

// The metadata file's text: the JSON, indented, and a line end.
std::string metadata_text(const nlohmann::ordered_json &metadata);

// The header row of --summary, and the row of one table's metadata, each
// a line of comma-separated fields (quoted where a field needs it).
std::string summary_header();
std::string summary_row(const nlohmann::ordered_json &metadata);

#endif

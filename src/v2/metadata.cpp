// The metadata beside a table, and its row in the batch's summary.
#include "metadata.hpp"

#include <set>

namespace {

using json = nlohmann::ordered_json;

// Names the program in every table's metadata, beside its version.
constexpr const char *kProgram = "cdmg2csv-v2";
constexpr int kIndent = 2;
// A summary row gives fields for three columns, prefixed column2_ to column4_, matching the
// "column" number table_metadata writes (index + 2).
constexpr std::size_t kColumns = 3;

// An absent value still writes its key, with null, so each metadata file has the same keys.
template <typename T> json or_null(const std::optional<T> &value) {
  return value ? json(*value) : json(nullptr);
}

// Empty text means "not given" and becomes null, not "".
json text_or_null(const std::string &text) {
  return text.empty() ? json(nullptr) : json(text);
}

json peak_json(const std::optional<HeaderPeak> &peak) {
  return peak ? json{{"value", peak->value}, {"time", peak->time}}
              : json(nullptr);
}

json peak_json(const std::optional<ColumnPeak> &peak) {
  return peak ? json{{"value", peak->value}, {"time", peak->time}}
              : json(nullptr);
}

// The formats of the columns: one name, or the names joined.
json format_of(const Columns &columns) {
  // The set sorts and drops repeats: three channels from one format give that one name, while a
  // COSMOS and a PEER NGA channel give "COSMOS, PEER NGA".
  std::set<std::string> names;
  for (const Channel *channel : columns.channels) {
    names.insert(channel->format);
  }
  std::string joined;
  for (const std::string &name : names) {
    joined += (joined.empty() ? "" : ", ") + name;
  }
  return text_or_null(joined);
}

// A field of a summary row: quoted when it holds a comma, a quote or a
// line end, with its quotes doubled.
std::string field(const json &value) {
  std::string text;
  // Null, from an absent value or an empty join, is an empty field.
  if (value.is_null()) {
    return "";
  }
  if (value.is_string()) {
    text = value.get<std::string>();
  } else {
    // Numbers and other non-strings are written as their JSON text, e.g. 0.005 as 0.005.
    text = value.dump();
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  // Example: a"b,c becomes "a""b,c".
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// The fields of a summary row: a name and where it is in the metadata.
struct SummaryField {
  std::string name;
  json::json_pointer pointer;
};

std::vector<SummaryField> summary_fields() {
  // This order is both the header's and every row's, since summary_header and summary_row walk the
  // same list.
  std::vector<SummaryField> fields = {
      {"table", json::json_pointer("/table/path")},
      {"record", json::json_pointer("/record/path")},
      {"format", json::json_pointer("/record/format")},
      {"station", json::json_pointer("/station/code")},
      {"station_name", json::json_pointer("/station/name")},
      {"latitude", json::json_pointer("/station/latitude")},
      {"longitude", json::json_pointer("/station/longitude")},
      {"start_time", json::json_pointer("/station/start_time")},
      {"quantity", json::json_pointer("/table/quantity")},
      {"units", json::json_pointer("/table/units")},
      {"nt", json::json_pointer("/table/nt")},
      {"dt", json::json_pointer("/table/dt")},
  };
  for (std::size_t column = 0; column < kColumns; ++column) {
    const std::string at = "/columns/" + std::to_string(column);
    // Column 0 gives the prefix column2_ and the pointer /columns/0, so column2_file reads
    // /columns/0/file.
    const std::string prefix = "column" + std::to_string(column + 2) + "_";
    for (const auto &[name, path] : std::vector<std::pair<std::string, std::string>>{
             {"station_channel", "/station_channel"},
             {"orientation", "/orientation"},
             {"location", "/location"},
             {"file", "/file"},
             {"nt", "/nt"},
             {"header_peak", "/header_peak/value"},
             {"header_peak_time", "/header_peak/time"},
             {"table_peak", "/table_peak/value"},
             {"table_peak_time", "/table_peak/time"},
         }) {
      fields.push_back({prefix + name, json::json_pointer(at + path)});
    }
  }
  // Warnings are an array; summary_row joins them into one field.
  fields.push_back({"warnings", json::json_pointer("/warnings")});
  fields.push_back({"version", json::json_pointer("/version")});
  return fields;
}

} // namespace

nlohmann::ordered_json table_metadata(const TableFacts &facts) {
  const Columns &columns = facts.columns;
  // The station's facts are taken from the first column's channel alone.
  const Station &station = columns.channel(0).station;
  json described_columns = json::array();
  for (std::size_t column = 0; column < columns.channels.size(); ++column) {
    const Channel &channel = columns.channel(column);
    const Series &series = columns.series(column);
    described_columns.push_back({
        {"column", column + 2},
        {"station_channel", channel.station_number},
        {"orientation", text_or_null(channel.orientation)},
        {"location", text_or_null(channel.location)},
        {"file", channel.source},
        {"nt", series.nt},
        {"header_peak", peak_json(series.peak)},
        {"table_peak", peak_json(facts.peaks[column])},
    });
  }
  // The table's dt and dt_text are those of the third column's channel.
  return {
      {"program", kProgram},
      {"version", CDMG2CSV_VERSION},
      {"record", {{"path", facts.record}, {"format", format_of(columns)}}},
      {"station",
       {{"code", or_null(station.code)},
        {"name", or_null(station.name)},
        {"latitude", or_null(station.latitude)},
        {"longitude", or_null(station.longitude)},
        {"start_time", or_null(station.start_time)}}},
      {"table",
       {{"path", facts.table},
        {"quantity", quantity_name(columns.quantity)},
        {"units", table_units(columns.quantity)},
        {"nt", facts.rows},
        {"dt", columns.channel(2).dt},
        {"dt_text", columns.channel(2).dt_text}}},
      {"columns", described_columns},
      {"warnings", facts.warnings},
  };
}

std::string metadata_text(const json &metadata) {
  // A name need not be UTF-8; JSON text must be, so a byte that is not
  // shows as U+FFFD there (the table and the summary keep the name as it
  // is).
  return metadata.dump(kIndent, ' ', false, json::error_handler_t::replace) +
         "\n";
}

std::string summary_header() {
  std::string line;
  for (const SummaryField &each : summary_fields()) {
    line += (line.empty() ? "" : ",") + each.name;
  }
  return line + "\n";
}

std::string summary_row(const json &metadata) {
  std::string line;
  bool first = true;
  for (const SummaryField &each : summary_fields()) {
    // A pointer the metadata lacks gives null, and so an empty field, rather than throwing.
    json value = metadata.contains(each.pointer) ? metadata.at(each.pointer)
                                                 : json(nullptr);
    // Arrays, the warnings, become one string joined by "; ", which field then quotes if it needs
    // to; an empty array is null.
    if (value.is_array()) {
      std::string joined;
      for (const json &item : value) {
        joined += (joined.empty() ? "" : "; ") + item.get<std::string>();
      }
      value = joined.empty() ? json(nullptr) : json(joined);
    }
    // A flag, not line.empty(): when the first field is empty the line is still empty, and the
    // second field would otherwise lose its comma.
    line += (first ? "" : ",") + field(value);
    first = false;
  }
  return line + "\n";
}

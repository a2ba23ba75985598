// The road of one record: read, choose, convert, check, place, report.
#include "record_job.hpp"

#include "convert.hpp"
#include "files.hpp"
#include "formats/formats.hpp"
#include "place.hpp"
#include "record_error.hpp"
#include "record_sources.hpp"
#include "stop_signals.hpp"
#include "table_check.hpp"
#include "text.hpp"

#include <algorithm>

namespace {

constexpr std::string_view kProgram = "cdmg2csv-v2: ";
constexpr std::string_view kWarning = "warning: ";
constexpr std::string_view kScratchPrefix = "cdmg2csv-v2.";
constexpr int kShownDecimals = 3;

// The scratch folder of a record, made when first needed and removed with
// all it holds when the record is done, however it ends.
class Scratch {
public:
  Scratch() = default;
  ~Scratch() {
    if (!path_.empty()) {
      files::remove_tree(path_);
    }
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  const std::string &path() {
    if (path_.empty()) {
      path_ = files::make_private_folder(files::scratch_parent(),
                                         kScratchPrefix);
    }
    return path_;
  }

private:
  std::string path_;
};

// The channels of every file of the record, in station order.
Channels read_record_channels(const std::string &record) {
  const RecordSources sources =
      read_record_sources(record, stop_signals::check_stop);
  Channels channels;
  for (const SourceFile &file : sources.files) {
    try {
      Channels read = formats::read_channels(file.bytes, file.name);
      std::move(read.begin(), read.end(), std::back_inserter(channels));
    } catch (const RecordError &error) {
      if (sources.single_file) {
        throw;
      }
      throw RecordError(file.name + ": " + error.what());
    }
  }
  order_and_check_unique(channels);
  return channels;
}

// One line of -l: "4 Up; location ...; recorder C1002 channel 1; nt 801;
// dt 0.010; units cm/sec/sec; file chan004.v2".
std::string listing_line(const Channel &channel) {
  std::string line =
      std::to_string(channel.station_number) + " " + channel.orientation;
  if (!channel.location.empty()) {
    line += "; location " + channel.location;
  }
  if (channel.recorder_channel != channel.station_number) {
    line += "; recorder " +
            (channel.recorder.empty() ? "" : channel.recorder + " ") +
            "channel " + std::to_string(channel.recorder_channel);
  }
  line += "; nt " + std::to_string(channel.nt) + "; dt " + channel.dt_text;
  if (!channel.units.empty()) {
    line += "; units " + channel.units;
  }
  return line + "; file " + channel.source;
}

// The summary line of a placed table.
std::string summary_line(const std::string &table, const Columns &columns,
                         std::int64_t rows, const ColumnPeaks &peaks) {
  std::string line = table + ": ";
  for (std::size_t column = 0; column < columns.size(); ++column) {
    line += (column == 0 ? "" : ", ") +
            std::to_string(columns[column]->station_number) + " " +
            columns[column]->orientation;
  }
  const std::string &location = columns[0]->location;
  if (!location.empty() &&
      std::all_of(columns.begin(), columns.end(), [&](const Channel *channel) {
        return channel->location == location;
      })) {
    line += "; location " + location;
  }
  line += "; nt " + std::to_string(rows) + "; dt " + columns[2]->dt_text +
          "; peak ";
  for (std::size_t column = 0; column < peaks.size(); ++column) {
    line += column == 0 ? "" : ", ";
    if (peaks[column]) {
      line += text::fixed(peaks[column]->value, kShownDecimals) + " at " +
              text::fixed(peaks[column]->time, kShownDecimals) + " s";
    } else {
      line += "no value";
    }
  }
  return line;
}

// Makes one table of the record; returns its summary line.
std::string make_table(const RecordJob &job, const TableJob &table,
                       const Channels &channels, Scratch &scratch,
                       const std::string &converter, RecordOutcome &outcome) {
  const Columns columns = choose_columns(channels, table.stations);
  check_columns(columns);
  const std::int64_t rows = common_rows(columns);
  const std::string converted =
      first_rows(convert_with_cdmg2csv(converter, scratch.path(), columns),
                 rows);
  const ColumnPeaks peaks = column_peaks(converted);
  for (const std::string &warning : table_warnings(columns, rows, peaks)) {
    outcome.print(RecordOutcome::Stream::kError,
                  std::string(kProgram) + std::string(kWarning) + job.record +
                      ": " + warning + "\n");
  }
  place_table(table.folder, table.path, converted, job.make_folder);
  return summary_line(table.path, columns, rows, peaks);
}

} // namespace

void RecordOutcome::print(Stream stream, std::string text) {
  pieces.push_back({stream, std::move(text)});
}

void RecordOutcome::fail(const std::string &record, const std::string &reason) {
  ok = false;
  print(Stream::kError,
        std::string(kProgram) + record + ": " + reason + "\n");
}

std::string station_text(const StationNumbers &stations) {
  return std::to_string(stations[0]) + "," + std::to_string(stations[1]) +
         "," + std::to_string(stations[2]);
}

RecordOutcome run_record(const RecordJob &job, const std::string &converter) {
  RecordOutcome outcome;
  for (const std::string &refusal : job.refusals) {
    outcome.fail(job.record, refusal);
  }
  if (!job.list && job.tables.empty()) {
    return outcome;
  }
  Channels channels;
  try {
    channels = read_record_channels(job.record);
  } catch (const RecordError &error) {
    outcome.fail(job.record, error.what());
    return outcome;
  }
  if (job.list) {
    for (const Channel &channel : channels) {
      outcome.print(RecordOutcome::Stream::kOutput,
                    job.record + ": " + listing_line(channel) + "\n");
    }
    return outcome;
  }
  Scratch scratch;
  for (const TableJob &table : job.tables) {
    stop_signals::check_stop();
    try {
      outcome.print(RecordOutcome::Stream::kOutput,
                    make_table(job, table, channels, scratch, converter,
                               outcome) +
                        "\n");
    } catch (const RecordError &error) {
      const std::string which =
          job.several_tables && table.stations
              ? job.record + " (-c " + station_text(*table.stations) + ")"
              : job.record;
      outcome.fail(which, error.what());
    }
  }
  return outcome;
}

// The road of one record: read, choose, convert, check, place, report.
#include "record_job.hpp"

#include "convert.hpp"
#include "files.hpp"
#include "formats/formats.hpp"
#include "metadata.hpp"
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

// The files of the record: its path read as a file, folder or .zip, or
// the files named together with -r.
RecordSources record_sources(const RecordJob &job) {
  if (job.files.empty()) {
    return read_record_sources(job.record, stop_signals::check_stop);
  }
  RecordSources sources;
  for (const std::string &file : job.files) {
    stop_signals::check_stop();
    RecordSources one = read_record_sources(file, stop_signals::check_stop);
    if (!one.single_file) {
      throw RecordError(file + ": a folder or .zip cannot be named with -r; "
                               "give it as a record of its own");
    }
    sources.files.push_back(std::move(one.files.front()));
  }
  // In file-name order, as a folder's: channels that their files do not
  // number are numbered in this order.
  std::stable_sort(sources.files.begin(), sources.files.end(),
                   [](const SourceFile &a, const SourceFile &b) {
                     return a.name < b.name;
                   });
  return sources;
}

// Joins the channels that are one channel with its quantities in files of
// their own (the channel as the file of the series read describes it; two
// files with the same series of it are refused), and numbers, in file
// order, the channels their files do not number.
void join_and_number(Channels &channels) {
  Channels joined;
  for (Channel &channel : channels) {
    const auto same = std::find_if(
        joined.begin(), joined.end(), [&](const Channel &other) {
          return !channel.merge_key.empty() &&
                 other.merge_key == channel.merge_key;
        });
    if (same == joined.end()) {
      joined.push_back(std::move(channel));
      continue;
    }
    for (std::size_t quantity = 0; quantity < kQuantities; ++quantity) {
      if (channel.series[quantity] && same->series[quantity]) {
        throw RecordError(
            same->source + " and " + channel.source + " both hold the " +
            quantity_name(static_cast<Quantity>(quantity)) +
            " of one channel; keep one of them");
      }
    }
    // The channel is described as the file of the series read says.
    const auto holds = [](const Channel &each) {
      return std::any_of(each.series.begin(), each.series.end(),
                         [](const auto &series) { return series.has_value(); });
    };
    if (!holds(*same) && holds(channel)) {
      *same = std::move(channel);
      continue;
    }
    for (std::size_t quantity = 0; quantity < kQuantities; ++quantity) {
      if (channel.series[quantity]) {
        same->series[quantity] = std::move(channel.series[quantity]);
      }
    }
  }
  int next = 1;
  for (Channel &channel : joined) {
    if (channel.station_number == 0) {
      channel.station_number = next++;
    }
  }
  channels = std::move(joined);
}

// The channels of a record and how it was given.
struct RecordChannels {
  Channels channels;
  RecordForm form = RecordForm::kFiles;
};

// The channels of every file of the record, in station order, each with
// its series of the job's quantity when it holds one.
RecordChannels read_record_channels(const RecordJob &job) {
  const RecordSources sources = record_sources(job);
  Channels channels;
  for (const SourceFile &file : sources.files) {
    try {
      Channels read = formats::read_channels(file.bytes, file.name, job.quantity);
      std::move(read.begin(), read.end(), std::back_inserter(channels));
    } catch (const RecordError &error) {
      if (sources.single_file) {
        throw;
      }
      throw RecordError(file.name + ": " + error.what());
    }
  }
  join_and_number(channels);
  order_and_check_unique(channels);
  return {std::move(channels), job.files.empty() && sources.single_file
                                   ? RecordForm::kLoneFile
                                   : RecordForm::kFiles};
}

// One line of -l: "4 Up; location ...; recorder C1002 channel 1; nt 801;
// dt 0.010; units cm/sec/sec; file chan004.v2".
std::string listing_line(const Channel &channel, Quantity quantity) {
  std::string line =
      std::to_string(channel.station_number) + " " + channel.orientation;
  if (!channel.location.empty()) {
    line += "; location " + channel.location;
  }
  if (channel.recorder_channel != 0 &&
      channel.recorder_channel != channel.station_number) {
    line += "; recorder " +
            (channel.recorder.empty() ? "" : channel.recorder + " ") +
            "channel " + std::to_string(channel.recorder_channel);
  }
  const std::optional<Series> &series = channel.of(quantity);
  if (!series) {
    line += std::string("; no ") + quantity_name(quantity);
  } else {
    line += "; nt " + std::to_string(series->nt);
  }
  line += "; dt " + channel.dt_text;
  if (series && !series->units.empty()) {
    line += "; units " + series->units;
    if (text::lower(series->units) == "g") {
      line += std::string(" (the table in ") + table_units(quantity) + ")";
    }
  }
  return line + "; file " + channel.source;
}

// The summary line of a placed table.
std::string summary_line(const std::string &table, const Columns &columns,
                         std::int64_t rows, const ColumnPeaks &peaks) {
  std::string line = table + ": ";
  for (std::size_t column = 0; column < columns.channels.size(); ++column) {
    line += (column == 0 ? "" : ", ") +
            std::to_string(columns.channel(column).station_number) + " " +
            columns.channel(column).orientation;
  }
  const std::string &location = columns.channel(0).location;
  if (!location.empty() &&
      std::all_of(columns.channels.begin(), columns.channels.end(),
                  [&](const Channel *channel) {
                    return channel->location == location;
                  })) {
    line += "; location " + location;
  }
  line += std::string("; ") + quantity_name(columns.quantity) + " in " +
          table_units(columns.quantity);
  line += "; nt " + std::to_string(rows) + "; dt " +
          columns.channel(2).dt_text + "; peak ";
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

// Makes one table of the record, with its metadata beside it; returns its
// summary line.
std::string make_table(const RecordJob &job, const TableJob &table,
                       const RecordChannels &record, Scratch &scratch,
                       const std::string &converter, RecordOutcome &outcome) {
  TableFacts facts;
  facts.record = job.record;
  facts.table = table.path;
  facts.columns = choose_columns(record.channels, table.stations, job.quantity,
                                 record.form);
  check_columns(facts.columns);
  facts.rows = common_rows(facts.columns);
  const std::string converted = first_rows(
      convert_with_cdmg2csv(converter, scratch.path(), facts.columns),
      facts.rows);
  facts.peaks = column_peaks(converted);
  facts.warnings = table_warnings(facts.columns, facts.rows, facts.peaks);
  for (const std::string &warning : facts.warnings) {
    outcome.print(RecordOutcome::Stream::kError,
                  std::string(kProgram) + std::string(kWarning) + job.record +
                      ": " + warning + "\n");
  }
  const nlohmann::ordered_json metadata = table_metadata(facts);
  const std::string metadata_file = metadata_text(metadata);
  // The metadata goes first, so that a table never stands without it.
  place_together(table.folder,
                 {{table.metadata_path, metadata_file}, {table.path, converted}},
                 job.make_folder);
  outcome.print(RecordOutcome::Stream::kSummary, summary_row(metadata));
  return summary_line(table.path, facts.columns, facts.rows, facts.peaks);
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
  RecordChannels record;
  try {
    record = read_record_channels(job);
  } catch (const RecordError &error) {
    outcome.fail(job.record, error.what());
    return outcome;
  }
  if (job.list) {
    for (const Channel &channel : record.channels) {
      outcome.print(RecordOutcome::Stream::kOutput,
                    job.record + ": " + listing_line(channel, job.quantity) +
                        "\n");
    }
    return outcome;
  }
  Scratch scratch;
  for (const TableJob &table : job.tables) {
    stop_signals::check_stop();
    try {
      outcome.print(
          RecordOutcome::Stream::kOutput,
          make_table(job, table, record, scratch, converter, outcome) + "\n");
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

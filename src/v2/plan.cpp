// Names the tables of a batch and refuses those whose paths clash.
#include "plan.hpp"

#include "files.hpp"
#include "formats/formats.hpp"

#include <map>
#include <unistd.h>

namespace {

constexpr std::string_view kTableExtension = ".csv";
constexpr std::string_view kMetadataExtension = ".json";

// A key that is the same for two paths of one table: the folder resolved
// when it exists (so "a/../b" and "b" meet), else the folder as written
// made absolute; then the file name.
std::string table_key(const std::string &folder, const std::string &path) {
  // When resolved gives nothing, the folder as written is used, made absolute against the working
  // folder.
  std::string where = files::resolved(folder);
  if (where.empty()) {
    where = folder;
    if (where.empty() || where[0] != '/') {
      // getcwd with a null buffer allocates the text, which is freed after use; should getcwd
      // fail, the folder is joined to "".
      char *here = ::getcwd(nullptr, 0);
      where = files::join(here != nullptr ? here : "", where);
      std::free(here);
    }
  }
  return files::join(where, files::base_name(path));
}

// "b/st.v2", or "b/st.v2 (-c 1,2,3)" for one of several tables.
std::string table_owner(const RecordJob &job, const TableJob &table) {
  return job.several_tables && table.stations
             ? job.record + " (-c " + station_text(*table.stations) + ")"
             : job.record;
}

// Refuses, in `jobs`, every table whose path another table of the batch
// has too.
void refuse_clashes(std::vector<RecordJob> &jobs) {
  // Every owner of a shared key is refused, not only the later ones. Example: records a/st.v1 and
  // a/st.v2 both give a/st.csv, so both are refused, each message naming the other.
  struct Owner {
    std::size_t job;
    std::size_t table;
  };
  std::map<std::string, std::vector<Owner>> owners;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    for (std::size_t t = 0; t < jobs[j].tables.size(); ++t) {
      const TableJob &table = jobs[j].tables[t];
      owners[table_key(table.folder, table.path)].push_back({j, t});
    }
  }
  // Tables are only marked here and removed after every message is made, so the job and table
  // indices in owners stay valid.
  std::vector<std::vector<bool>> refused(jobs.size());
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    refused[j].assign(jobs[j].tables.size(), false);
  }
  for (const auto &[key, sharing] : owners) {
    if (sharing.size() < 2) {
      continue;
    }
    for (const Owner &owner : sharing) {
      std::string others;
      for (const Owner &other : sharing) {
        // Compared by address, so an owner skips only itself.
        if (&other == &owner) {
          continue;
        }
        others += (others.empty() ? "" : ", ") +
                  table_owner(jobs[other.job], jobs[other.job].tables[other.table]);
      }
      RecordJob &job = jobs[owner.job];
      const TableJob &table = job.tables[owner.table];
      const std::string who = job.several_tables && table.stations
                                  ? "(-c " + station_text(*table.stations) + ") "
                                  : "";
      job.refusals.push_back(who + "its table " + table.path +
                             " would also be written for " + others +
                             "; none of them is converted");
      refused[owner.job][owner.table] = true;
    }
  }
  // The kept tables stay in their order.
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    std::vector<TableJob> kept;
    for (std::size_t t = 0; t < jobs[j].tables.size(); ++t) {
      if (!refused[j][t]) {
        kept.push_back(jobs[j].tables[t]);
      }
    }
    jobs[j].tables = std::move(kept);
  }
}

} // namespace

std::string table_name(const std::string &record) {
  const std::string base = files::base_name(record);
  // A file or .zip loses its extension through formats::table_stem.
  if (files::kind_of(record) != files::Kind::kFolder) {
    return formats::table_stem(base);
  }
  if (base == "." || base == "..") {
    // "." and ".." have no name of their own, so the resolved folder's name is used.
    return files::base_name(files::resolved(record));
  }
  return base;
}

namespace {

// The tables of `job`, named `name` in `folder`.
void add_tables(RecordJob &job, const Options &options, const std::string &name,
                const std::string &folder) {
  const auto table = [&](std::optional<StationNumbers> stations,
                          const std::string &file) {
    // The table and its metadata share one stem in one folder, NAME.csv beside NAME.json.
    return TableJob{stations, folder,
                    files::join(folder, file + std::string(kTableExtension)),
                    files::join(folder, file + std::string(kMetadataExtension))};
  };
  // Without -c there is one table named NAME. With one -c the table is still named NAME, since
  // several_tables is false. With two or more, each is named NAME_A-B-C.
  if (options.channel_sets.empty()) {
    job.tables.push_back(table(std::nullopt, name));
  }
  for (const StationNumbers &stations : options.channel_sets) {
    std::string file = name;
    if (job.several_tables) {
      file += "_" + std::to_string(stations[0]) + "-" +
              std::to_string(stations[1]) + "-" + std::to_string(stations[2]);
    }
    job.tables.push_back(table(stations, file));
  }
}

RecordJob new_job(const Options &options, const std::string &record) {
  RecordJob job;
  job.record = record;
  job.quantity = options.quantity;
  job.list = options.action == Options::Action::kList;
  // A folder is made only when -d named it; the folder beside a record is not made.
  job.make_folder = !options.folder.empty();
  job.several_tables = options.channel_sets.size() > 1;
  return job;
}

} // namespace

std::vector<RecordJob> plan_batch(const Options &options) {
  std::vector<RecordJob> jobs;
  if (!options.record_name.empty()) {
    // The files named together are one record; its table goes beside the
    // first of them.
    RecordJob job = new_job(options, options.record_name);
    job.files = options.records;
    // A listing makes no tables, so nothing of it can clash.
    if (!job.list) {
      add_tables(job, options, options.record_name,
                 options.folder.empty()
                     ? files::folder_name(options.records.front())
                     : options.folder);
    }
    jobs.push_back(std::move(job));
    return jobs;
  }
  for (const std::string &record : options.records) {
    RecordJob job = new_job(options, record);
    if (!job.list) {
      add_tables(job, options, table_name(record),
                 options.folder.empty() ? files::folder_name(record)
                                        : options.folder);
    }
    jobs.push_back(std::move(job));
  }
  // Clashes are looked for across all records' tables; the -r path above returns before this
  // check.
  refuse_clashes(jobs);
  return jobs;
}

// Puts a finished table in place by staging and renaming it.
#include "place.hpp"

#include "files.hpp"
#include "record_error.hpp"
#include "stop_signals.hpp"

#include <memory>

namespace {

// Removes a staged file unless it has been renamed into place.
class Staged {
public:
  // The destructor removes the staged file unless placed() has cleared the path. A throw anywhere,
  // while staging a later file, at the stop check or in a rename, therefore removes what is still
  // staged.
  explicit Staged(std::string path) : path_(std::move(path)) {}
  ~Staged() {
    if (!path_.empty()) {
      files::remove_file(path_);
    }
  }
  // No copies, so two objects never remove one file; they are held through unique_ptr so a growing
  // vector moves no Staged.
  Staged(const Staged &) = delete;
  Staged &operator=(const Staged &) = delete;
  const std::string &path() const { return path_; }
  void placed() { path_.clear(); }

private:
  std::string path_;
};

} // namespace

void place_together(const std::string &folder,
                    const std::vector<PlacedFile> &placed, bool make_folder) {
  if (make_folder) {
    files::make_folders(folder);
  }
  for (const PlacedFile &file : placed) {
    // Checked before anything is staged, so this refusal leaves no file made.
    if (files::is_folder_itself(file.path)) {
      throw RecordError(file.path + " is a folder; remove it or write the "
                                    "table elsewhere with -d DIR");
    }
  }
  std::vector<std::unique_ptr<Staged>> staged;
  for (const PlacedFile &file : placed) {
    staged.push_back(std::make_unique<Staged>(files::stage_file(
        folder, files::base_name(file.path), file.bytes)));
  }
  stop_signals::check_stop();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    try {
      files::rename_onto(staged[i]->path(), placed[i].path);
    } catch (const RecordError &) {
      // Only destinations already renamed are removed here; the failed file and the later staged
      // ones go with their Staged destructors.
      for (std::size_t before = 0; before < i; ++before) {
        files::remove_file(placed[before].path);
      }
      throw;
    }
    staged[i]->placed();
  }
}

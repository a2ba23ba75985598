// Puts a finished table in place by staging and renaming it.
#include "place.hpp"

#include "files.hpp"
#include "record_error.hpp"
#include "stop_signals.hpp"

namespace {

// Removes a staged file unless it has been renamed into place.
class Staged {
public:
  explicit Staged(std::string path) : path_(std::move(path)) {}
  ~Staged() {
    if (!path_.empty()) {
      files::remove_file(path_);
    }
  }
  Staged(const Staged &) = delete;
  Staged &operator=(const Staged &) = delete;
  const std::string &path() const { return path_; }
  void placed() { path_.clear(); }

private:
  std::string path_;
};

} // namespace

void place_table(const std::string &folder, const std::string &path,
                 std::string_view bytes, bool make_folder) {
  if (make_folder) {
    files::make_folders(folder);
  }
  if (files::is_folder_itself(path)) {
    throw RecordError(path + " is a folder; remove it or write the table "
                             "elsewhere with -d DIR");
  }
  Staged staged(files::stage_file(folder, files::base_name(path), bytes));
  stop_signals::check_stop();
  files::rename_onto(staged.path(), path);
  staged.placed();
}

// The system calls cdmg2csv-v2 makes on files and folders, behind plain
// functions: every one of them takes a name only as a path, never through a
// shell or another program's options, and reports a failure as a
// RecordError that names the file.
#ifndef CDMG2CSV_V2_FILES_HPP
#define CDMG2CSV_V2_FILES_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The largest file (or .zip entry) a record may hold, and all of a
// record's files together.
inline constexpr std::uint64_t kFileLimit = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kRecordLimit = std::uint64_t{1} << 30;

enum class Kind { kMissing, kFile, kFolder, kOther };

// What `path` is, following symbolic links.
Kind kind_of(const std::string &path);

// Whether `path` exists as a folder, without following a symbolic link at
// its end: a link there is not a folder the table would go into.
bool is_folder_itself(const std::string &path);

// The whole content of the regular file `path`, at most `limit` bytes; a
// larger file is refused naming the limit. The reasons do not repeat the
// name: the caller knows how the record names the file.
std::string read_file(const std::string &path, std::uint64_t limit);

// The first `count` bytes of the file `path`, or fewer when it is shorter
// or cannot be read.
std::string read_start(const std::string &path, std::size_t count);

// The names of the regular files in the folder `path` (following symbolic
// links), in byte order of their names.
std::vector<std::string> folder_files(const std::string &path);

// Joins a folder and a name: "a" and "b" give "a/b"; "." stays out of it
// only when the folder is empty.
std::string join(std::string_view folder, std::string_view name);

// The last part of `path` and the folder it is in, as the shell's basename
// and dirname have them: "a/b.v2" is "b.v2" in "a", "b.v2" is in ".",
// "a/" is "a" in ".".
std::string base_name(std::string_view path);
std::string folder_name(std::string_view path);

// The absolute, resolved form of the existing `path`; empty when it cannot
// be resolved.
std::string resolved(const std::string &path);

// Makes the folder `path` and the folders above it that are missing.
void make_folders(const std::string &path);

// Makes a new folder of its own in `parent` (mode 700) and returns its path.
std::string make_private_folder(const std::string &parent,
                                std::string_view prefix);

// Removes the folder `path` and everything in it; never follows a link.
void remove_tree(const std::string &path) noexcept;

// Writes `bytes` into a new file `path` (it must not exist), mode 600.
void write_new_file(const std::string &path, std::string_view bytes);

// Writes `bytes` into a new file in `folder`, made with O_EXCL under a name
// of the form ".PREFIX.XXXXXX" that no one can guess, with the mode a new
// file gets under the process's umask, and returns its path.
std::string stage_file(const std::string &folder, std::string_view prefix,
                       std::string_view bytes);

// Renames `from` onto `to` in one step: a file or symbolic link at `to` is
// replaced, never followed.
void rename_onto(const std::string &from, const std::string &to);

// Removes the file `path`, if there.
void remove_file(const std::string &path) noexcept;

// The folder for scratch files: $TMPDIR, or /tmp.
std::string scratch_parent();

} // namespace files

#endif

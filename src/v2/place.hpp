// Puts a finished table in place: written whole into a new file made with
// O_EXCL beside its destination, then renamed onto NAME.csv, so that a
// table appears complete or not at all.
#ifndef CDMG2CSV_V2_PLACE_HPP
#define CDMG2CSV_V2_PLACE_HPP

#include <string>
#include <string_view>

// Places `bytes` as `path` in `folder` (made first, with the folders above
// it, when `make_folder`). A symbolic link at `path` is replaced, not
// followed; a folder there is refused. A batch stopped before the rename
// leaves nothing staged.
void place_table(const std::string &folder, const std::string &path,
                 std::string_view bytes, bool make_folder);

#endif

// Puts a finished table in place: written whole into a new file made with
// O_EXCL beside its destination, then renamed onto NAME.csv, so that a
// table appears complete or not at all.
#ifndef CDMG2CSV_V2_PLACE_HPP
#define CDMG2CSV_V2_PLACE_HPP

#include <string>
#include <string_view>
#include <vector>

// A file to place: its path and its bytes.
struct PlacedFile {
  std::string path;
  std::string_view bytes;
};

// Places `placed` in `folder` (made first, with the folders above it, when
// `make_folder`), together: all are staged before the first is renamed,
// the renames follow one another in the order given with no check for a
// stop between them, and should one fail the files placed before it are
// removed again, so that the last (the table) appears only with the others.
// A symbolic link at a path is replaced, not followed; a folder there is
// refused. A batch stopped before the renames leaves nothing staged.
void place_together(const std::string &folder,
                    const std::vector<PlacedFile> &placed, bool make_folder);

#endif

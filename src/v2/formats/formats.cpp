// Chooses the format module of a file by its content.
#include "formats/formats.hpp"

#include "formats/cosmos.hpp"
#include "formats/csmip_v2.hpp"
#include "formats/peer_nga.hpp"
#include "record_error.hpp"
#include "text.hpp"

namespace formats {
namespace {

struct Format {
  const char *name;
  bool (*is_mine)(std::string_view bytes);
  Channels (*read)(std::string_view bytes, const std::string &source,
                   Quantity wanted);
};

// Each check looks at a file's first line or lines, and no file is claimed
// by two; the checks that read the least come first.
constexpr Format kFormats[] = {
    {"COSMOS", cosmos::is_cosmos, cosmos::read_cosmos},
    {"CSMIP V2", csmip_v2::is_csmip_v2, csmip_v2::read_csmip_v2},
    {"PEER NGA", peer_nga::is_peer_nga, peer_nga::read_peer_nga},
};

// Extensions of the files of a folder or .zip that are read.
constexpr std::string_view kRecordExtensions[] = {
    ".v2",                  // CSMIP V2
    ".v2c", ".v1c",         // COSMOS
    ".at2", ".vt2", ".dt2", // PEER NGA
};
// Extensions a table's NAME leaves out.
constexpr std::string_view kStemExtensions[] = {
    ".v2",                  // CSMIP V2
    ".zip",                 // a record's files
    ".v2c", ".v1c",         // COSMOS
    ".at2", ".vt2", ".dt2", // PEER NGA
};

bool ends_with_nocase(std::string_view name, std::string_view end) {
  return name.size() > end.size() &&
         text::equals_nocase(name.substr(name.size() - end.size()), end);
}

} // namespace

Channels read_channels(std::string_view bytes, const std::string &source,
                       Quantity wanted) {
  for (const Format &format : kFormats) {
    if (format.is_mine(bytes)) {
      Channels channels = format.read(bytes, source, wanted);
      for (Channel &channel : channels) {
        channel.format = format.name;
      }
      return channels;
    }
  }
  throw RecordError("not a record of a known format");
}

bool is_record_file_name(std::string_view name) {
  for (const std::string_view extension : kRecordExtensions) {
    if (ends_with_nocase(name, extension)) {
      return true;
    }
  }
  return false;
}

std::string record_extensions() {
  std::string list;
  for (const std::string_view extension : kRecordExtensions) {
    list += (list.empty() ? "" : ", ") + std::string(extension);
  }
  return list;
}

std::string table_stem(std::string_view name) {
  for (const std::string_view extension : kStemExtensions) {
    if (ends_with_nocase(name, extension)) {
      return std::string(name.substr(0, name.size() - extension.size()));
    }
  }
  return std::string(name);
}

} // namespace formats

// The one way a record fails: a RecordError carries the reason, in words
// for the user, up to the record's report line.
#ifndef CDMG2CSV_V2_RECORD_ERROR_HPP
#define CDMG2CSV_V2_RECORD_ERROR_HPP

#include <stdexcept>
#include <string>

class RecordError : public std::runtime_error {
public:
  explicit RecordError(const std::string &reason)
      : std::runtime_error(reason) {}
};

// Throws a RecordError of `reason`, a colon and the system's text for
// `error` (an errno value).
[[noreturn]] void throw_system_error(const std::string &reason, int error);

#endif

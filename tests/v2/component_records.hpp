// The records of a component file a format reader wrote for cdmg2csv, for
// the unit tests of the readers to check record by record.
#ifndef CDMG2CSV_TESTS_V2_COMPONENT_RECORDS_HPP
#define CDMG2CSV_TESTS_V2_COMPONENT_RECORDS_HPP

#include <string>
#include <vector>

// The records of `component`, without their line ends.
inline std::vector<std::string> component_records(const std::string &component) {
  std::vector<std::string> records;
  std::size_t at = 0;
  for (std::size_t end; (end = component.find('\n', at)) != std::string::npos;
       at = end + 1) {
    records.push_back(component.substr(at, end - at));
  }
  return records;
}

#endif

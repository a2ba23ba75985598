// Writes a series as a component file in the layout cdmg2csv reads
// (record_layout.hpp): the title on record 1, nt on record 16, dt on
// record 17, the caption on record 46 and the values from record 47 on,
// eight a record separated by blanks, each value in the text it was given:
// the original text of the file, so no value is rounded twice.
#ifndef CDMG2CSV_V2_COMPONENT_FILE_HPP
#define CDMG2CSV_V2_COMPONENT_FILE_HPP

#include <cstdint>
#include <string>
#include <string_view>

class ComponentFile {
public:
  ComponentFile(std::string_view title, std::int64_t nt,
                std::string_view dt_text, std::string_view caption);

  // Appends one value, as text.
  void add(std::string_view value);
  // Appends one value computed in double precision (a change of units),
  // written with 9 significant digits.
  void add(double value);

  std::int64_t values() const { return values_; }
  // The whole component file; the builder is spent.
  std::string take();

private:
  std::string text_;
  std::int64_t values_ = 0;
};

#endif

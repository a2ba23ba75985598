// Writes the table: one row a sample, rendered in place and handed to the
// run-time in one transfer.
#include "table_writer.hpp"

#include "fatal.hpp"
#include "number_format.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kTimeWidth = 7;
constexpr int kSampleWidth = 10;
constexpr int kDecimals = 3;
constexpr int kSamplesPerRow = 3;
// The rendered fields go out under a format of the same widths.
constexpr const char *kRowFormat = "(a7,3(',',a10))";
constexpr std::int64_t kRowBytes =
    kTimeWidth + kSamplesPerRow * (1 + kSampleWidth) + 1;

// The four fields of a row, each in a slot of the samples' width, so that
// the run-time takes the row as one array of texts in one transfer: the time
// is rendered into the first seven characters of its slot, and A7 writes
// the leftmost seven characters of a longer text.
constexpr int kSlots = 1 + kSamplesPerRow;
using RowText = std::array<char, kSlots * kSampleWidth>;
static_assert(kTimeWidth <= kSampleWidth);

// Sample k (from 0) of `series`, zero past its end.
float sample(const Series &series, std::size_t k) {
  return k < series.size() ? series[k] : 0.0F;
}

} // namespace

void write_table(const fio::Text &name, std::int32_t nt, float dt,
                 const Series &x, const Series &y, const Series &z) {
  // The reader refuses such a count; never write more rows than it allows.
  const std::int32_t rows = std::max(nt, 0);
  if (rows > kSeriesCapacity) {
    fatal(capacity_refusal(std::to_string(nt)));
  }
  const int descriptor = fio::open_table(fio::kDataUnit, name);
  RowText text{};
  for (std::int32_t row = 1; row <= rows; ++row) {
    const auto k = static_cast<std::size_t>(row - 1);
    put_fixed_field(row_time(row, dt), kTimeWidth, kDecimals, text.data());
    char *slot = text.data();
    for (const Series *series : {&x, &y, &z}) {
      slot += kSampleWidth;
      put_fixed_field(sample(*series, k), kSampleWidth, kDecimals, slot);
    }
    fio::write_texts(fio::kDataUnit, kRowFormat, text.data(), kSlots,
                     kSampleWidth);
  }
  fio::close_table(fio::kDataUnit, name, descriptor, rows * kRowBytes);
}

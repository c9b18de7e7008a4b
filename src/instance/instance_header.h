// What an instance file's header says, whatever its format: the count of
// cities, and how the numbers after it lie.
#ifndef GERADOR_INSTANCE_HEADER_H_
#define GERADOR_INSTANCE_HEADER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "coordinate_metric.h"
#include "distances.h"
#include "npy_header.h"

namespace gerador {

enum class Layout { kFull, kUpperRow, kUpperDiagRow, kLowerDiagRow };

// The columns that row i of n cities gives in the layout: `first` to
// `end` - 1.
struct RowColumns {
  int32_t first;
  int32_t end;
};
inline RowColumns row_columns(Layout layout, int32_t n, int32_t i) {
  return {layout == Layout::kUpperRow       ? i + 1
          : layout == Layout::kUpperDiagRow ? i
                                            : 0,
          layout == Layout::kLowerDiagRow ? i + 1 : n};
}

// What the file's first bytes say it is, and the header that follows.
struct Header {
  bool npy = false;
  bool tsplib = false;
  Layout layout = Layout::kFull;
  int32_t n = 0;
  NpyType npy_type;
  std::string comment;  // TSPLIB's first COMMENT
  // TSPLIB's NODE_COORD_SECTION: the cities' places, and how far apart.
  bool coordinates = false;
  CoordinateMetric metric = CoordinateMetric::kEuc2d;
  std::vector<Point> points;

  uint64_t numbers() const {
    const uint64_t cities = static_cast<uint64_t>(n);
    return layout == Layout::kFull       ? cities * cities
           : layout == Layout::kUpperRow ? pair_count(n)
                                         : pair_count(n) + cities;
  }
};

}  // namespace gerador

#endif  // GERADOR_INSTANCE_HEADER_H_

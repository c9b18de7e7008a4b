// The numbers of an instance's matrix, one source a format: the text after
// its header, the cities' coordinates through their distance function, or
// a .npy array's bytes. Each number is checked to be a distance.
#ifndef GERADOR_MATRIX_NUMBERS_H_
#define GERADOR_MATRIX_NUMBERS_H_

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "coordinate_metric.h"
#include "npy_header.h"
#include "text_scanner.h"

namespace gerador {

constexpr int64_t kLargestDistance = std::numeric_limits<int32_t>::max();

// Where the matrix's numbers come from: the text after the header, or the
// .npy array's bytes.
class Numbers {
 public:
  virtual ~Numbers() = default;
  // The next count numbers to out, each checked to be a distance. Returns
  // false with *error naming the first fault.
  virtual bool take(int32_t* out, int64_t count, std::string* error) = 0;
  // "line N: " for the number of that index, from 0, taken since the last
  // call of forget_before(); "" where a file has no lines.
  virtual std::string where(uint64_t index) const = 0;
  // Lines of numbers before index are asked for no more.
  virtual void forget_before(uint64_t index) = 0;
};

// The numbers of gerador's text or of TSPLIB's EDGE_WEIGHT_SECTION, in the
// file's order: `wanted` of them, the faults named by their lines.
std::unique_ptr<Numbers> text_numbers(TextScanner* in, bool tsplib,
                                      uint64_t wanted);

// The distances of cities given by coordinates, in UPPER_ROW's order:
// (0,1), (0,2), ..., (1,2), ...; the points outlive the source.
std::unique_ptr<Numbers> coordinate_numbers(const std::vector<Point>& points,
                                            CoordinateMetric metric);

// The elements of an (n, n) .npy array of the type given.
std::unique_ptr<Numbers> npy_numbers(TextScanner* in, NpyType type, int32_t n);

}  // namespace gerador

#endif  // GERADOR_MATRIX_NUMBERS_H_

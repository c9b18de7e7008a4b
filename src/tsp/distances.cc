#include "distances.h"

namespace gerador {
namespace {

// Row i starts after rows 0 to i-1, which hold n-1, n-2, ..., n-i entries;
// its first column is i+1, hence the offset back by i+1.
std::vector<uint64_t> row_starts(int32_t n) {
  std::vector<uint64_t> starts(static_cast<size_t>(n));
  uint64_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    starts[static_cast<size_t>(i)] = start - static_cast<uint64_t>(i) - 1;
    start += static_cast<uint64_t>(n - i - 1);
  }
  return starts;
}

}  // namespace

Distances::Distances(int32_t n, const uint8_t* bytes)
    : n_(n), bytes_(bytes), words_(nullptr), row_start_(row_starts(n)) {}

Distances::Distances(int32_t n, const int32_t* words)
    : n_(n), bytes_(nullptr), words_(words), row_start_(row_starts(n)) {}

uint64_t pair_count(int32_t n) {
  return n < 2 ? 0
               : static_cast<uint64_t>(n) * static_cast<uint64_t>(n - 1) / 2;
}

int64_t tour_length(const Distances& distances,
                    const std::vector<int32_t>& tour) {
  int64_t length = 0;
  for (size_t k = 0; k + 1 < tour.size(); ++k) {
    length += distances.at(tour[k], tour[k + 1]);
  }
  if (tour.size() > 1) {
    length += distances.at(tour.back(), tour.front());
  }
  return length;
}

}  // namespace gerador

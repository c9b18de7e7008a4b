/*
 * Sets up the offsets that let one lookup, row start plus column, read a packed triangle or a
 * whole matrix alike, and checks and measures tours. The length trusts its tour: cities out of
 * range or repeated side by side must be ruled out first, as the check does.
 */
#include "distances.h"

#include <algorithm>

namespace gerador {
namespace {

// Row i's first column is i+1, hence the offset back by i+1 from where
// the row starts.
std::vector<uint64_t> row_starts(int32_t n) {
  std::vector<uint64_t> starts(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // With n = 5, row 1 starts at 4 and its offset is 4 - 2 = 2, so pair (1, 3) is at 2 + 3 = 5.
    // Row 0's offset wraps round below zero, and adding a column of at least 1 wraps it back.
    starts[static_cast<size_t>(i)] =
        triangle_row_start(uint64_t(n), uint64_t(i)) - uint64_t(i) - 1;
  }
  return starts;
}

}  // namespace

Distances::Distances(int32_t n, const uint8_t* bytes)
    : n_(n), bytes_(bytes), words_(nullptr), row_start_(row_starts(n)) {}

Distances::Distances(int32_t n, const int32_t* words)
    : n_(n), bytes_(nullptr), words_(words), row_start_(row_starts(n)) {}

// The row starts stay empty: a lookup asks the source before it would use them.
Distances::Distances(int32_t n, const DistanceSource* source)
    : n_(n), bytes_(nullptr), words_(nullptr), source_(source) {}

Distances Distances::of_matrix(int32_t n, const int32_t* matrix) {
  Distances view(n, matrix);
  for (int32_t i = 0; i < n; ++i) {
    view.row_start_[static_cast<size_t>(i)] =
        static_cast<uint64_t>(i) * static_cast<uint64_t>(n);
  }
  return view;
}

std::string tour_fault(const std::vector<int32_t>& tour, int32_t n) {
  const std::string last = std::to_string(int64_t{n} - 1);
  std::vector<int64_t> step_of(static_cast<size_t>(n), -1);
  for (size_t k = 0; k < tour.size(); ++k) {
    const int32_t city = tour[k];
    if (city < 0 || city >= n) {
      return "step " + std::to_string(k) + " of the tour is city " +
             std::to_string(city) + ", but the cities are 0 to " + last;
    }
    int64_t& first = step_of[static_cast<size_t>(city)];
    if (first >= 0) {
      return "step " + std::to_string(k) + " of the tour visits city " +
             std::to_string(city) + " again, first visited at step " +
             std::to_string(first);
    }
    first = static_cast<int64_t>(k);
  }
  if (tour.size() != static_cast<size_t>(n)) {
    // No city was out of range or repeated, so the tour can only be too short and some city still
    // has -1.
    const auto missing = std::find(step_of.begin(), step_of.end(), -1);
    return "the tour never visits city " +
           std::to_string(missing - step_of.begin()) + " (" +
           std::to_string(n - static_cast<int64_t>(tour.size())) + " of " +
           std::to_string(n) + " cities missing)";
  }
  return "";
}

int64_t tour_length(const Distances& distances,
                    const std::vector<int32_t>& tour) {
  int64_t length = 0;
  for (size_t k = 0; k + 1 < tour.size(); ++k) {
    length += distances.at(tour[k], tour[k + 1]);
  }
  // The closing pair; a lone city has none, and two cities count their pair twice.
  if (tour.size() > 1) {
    length += distances.at(tour.back(), tour.front());
  }
  return length;
}

}  // namespace gerador

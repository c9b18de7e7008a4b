// A symmetric instance's distances as the triangle above the diagonal, row
// by row: (0,1), (0,2), ..., (0,n-1), (1,2), ... One byte a distance where
// every one fits in a byte, as in gerador's instances; four otherwise; or
// a source that computes each distance when it is asked for, for
// instances too large to hold.
#ifndef GERADOR_DISTANCES_H_
#define GERADOR_DISTANCES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gerador {

// Distances computed on demand rather than held.
class DistanceSource {
 public:
  virtual ~DistanceSource() = default;
  // The distance between cities i and j, both below the source's n and
  // i != j; the same for (j, i).
  virtual int32_t at(int32_t i, int32_t j) const = 0;
  // A length no pair is shorter than, known without looking at the pairs:
  // for instances with too many pairs to look at each.
  virtual int32_t least_possible() const = 0;
};

// Reads a triangle that someone else holds, or a source; either must
// outlive the view.
class Distances {
 public:
  // A view of n cities' triangle of bytes, or of int32 distances.
  Distances(int32_t n, const uint8_t* bytes);
  Distances(int32_t n, const int32_t* words);
  // A view of a whole n by n matrix of int32, row by row; only the
  // entries above its diagonal are read.
  static Distances of_matrix(int32_t n, const int32_t* matrix);
  // A view of a source's n cities.
  Distances(int32_t n, const DistanceSource* source);

  int32_t n() const { return n_; }
  // The source the distances are computed by, or null where they are held.
  const DistanceSource* source() const { return source_; }

  // The distance between cities i and j, both below n and i != j.
  int64_t at(int32_t i, int32_t j) const {
    if (__builtin_expect(source_ != nullptr, 0)) {
      return source_->at(i, j);
    }
    if (i > j) {
      const int32_t k = i;
      i = j;
      j = k;
    }
    const uint64_t index =
        row_start_[static_cast<size_t>(i)] + static_cast<uint64_t>(j);
    return bytes_ != nullptr ? bytes_[index] : words_[index];
  }

 private:
  int32_t n_;
  const uint8_t* bytes_;
  const int32_t* words_;
  const DistanceSource* source_ = nullptr;
  // Where row i's entry for column j is: row_start_[i] + j.
  std::vector<uint64_t> row_start_;
};

// Where row i starts in the triangle above the diagonal of n cities, its
// rows one after another: rows 0 to i-1 hold n-1, n-2, ..., n-i pairs, so
// at i = n, all of them. The one rule of the triangle's order, in files,
// in memory and in the generator's sequence of draws.
inline uint64_t triangle_row_start(uint64_t n, uint64_t i) {
  return i * (n - 1) - i * (i - 1) / 2;
}

// Where pair (i, j), i < j, stands in that order.
inline uint64_t pair_index(uint64_t n, uint64_t i, uint64_t j) {
  return triangle_row_start(n, i) + (j - i - 1);
}

// The entries of the triangle of n cities: n * (n - 1) / 2.
inline uint64_t pair_count(int32_t n) {
  return n < 2 ? 0 : triangle_row_start(uint64_t(n), uint64_t(n));
}

// The first reason why `tour` is not a tour of n cities, each from 0 to
// n - 1 once, in words that count its steps from 0; empty for a tour.
std::string tour_fault(const std::vector<int32_t>& tour, int32_t n);

// The length of the closed tour through the cities in this order.
int64_t tour_length(const Distances& distances,
                    const std::vector<int32_t>& tour);

}  // namespace gerador

#endif  // GERADOR_DISTANCES_H_

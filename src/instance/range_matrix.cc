// The matrix family: each pair's distance drawn uniformly from a range,
// two draws a pair in the triangle's order, so that any pair is a jump
// away and any row a few runs of the sequence.
#include <algorithm>

#include "family.h"
#include "random.h"

namespace gerador {

namespace {

constexpr uint64_t kDrawsPerPair = 2;

}  // namespace

RangeMatrixDistances::RangeMatrixDistances(const Family& family, int32_t n,
                                           uint32_t seed)
    : n_(n),
      seed_(seed),
      low_(family.low),
      values_(static_cast<uint32_t>(family.high) -
              static_cast<uint32_t>(family.low) + 1) {}

int32_t RangeMatrixDistances::at(int32_t i, int32_t j) const {
  if (i > j) {
    std::swap(i, j);
  }
  RandomStream stream = {jump_state(
      seed_,
      kDrawsPerPair * pair_index(uint64_t(n_), uint64_t(i), uint64_t(j)))};
  return low_ + static_cast<int32_t>(uniform_below(&stream, values_));
}

void RangeMatrixDistances::band(int32_t first, int32_t rows,
                                int32_t* out) const {
  const uint64_t n = static_cast<uint64_t>(n_);
  const auto entry = [&](int32_t k, int32_t j) -> int32_t& {
    return out[static_cast<uint64_t>(k) * n + static_cast<uint64_t>(j)];
  };
  // Row j above the band holds pairs (j, first) to (j, first + rows - 1)
  // one after another: one run gives the band's column j.
  for (int32_t j = 0; j < first; ++j) {
    RandomStream stream = {jump_state(
        seed_, kDrawsPerPair * pair_index(n, uint64_t(j), uint64_t(first)))};
    for (int32_t k = 0; k < rows; ++k) {
      entry(k, j) =
          low_ + static_cast<int32_t>(uniform_below(&stream, values_));
    }
  }
  // The band's own rows right of their diagonal, each mirrored into the
  // rows below it in the band.
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t i = first + k;
    entry(k, i) = 0;
    RandomStream stream = {
        jump_state(seed_, kDrawsPerPair * triangle_row_start(n, uint64_t(i)))};
    for (int32_t j = i + 1; j < n_; ++j) {
      const int32_t d =
          low_ + static_cast<int32_t>(uniform_below(&stream, values_));
      entry(k, j) = d;
      if (j < first + rows) {
        entry(j - first, i) = d;
      }
    }
  }
}

}  // namespace gerador

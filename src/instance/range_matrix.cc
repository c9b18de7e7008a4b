// The matrix family: each pair's distance drawn uniformly from a range,
// two draws a pair in the triangle's order, so that any pair is a jump
// away and any row a few runs of the sequence.
#include <algorithm>
#include <vector>

#include "family.h"
#include "random.h"

namespace gerador {

namespace {

constexpr uint64_t kDrawsPerPair = 2;
constexpr int32_t kStreamsAtOnce = 16;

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

void RangeMatrixDistances::band(int32_t first, int32_t rows, int32_t* out,
                                bool right_only) const {
  const uint64_t n = static_cast<uint64_t>(n_);
  const auto entry = [&](int32_t k, int32_t j) -> int32_t& {
    return out[static_cast<uint64_t>(k) * n + static_cast<uint64_t>(j)];
  };
  const auto value = [this](RandomStream* stream) {
    return low_ + static_cast<int32_t>(uniform_below(stream, values_));
  };
  // Row j above the band holds pairs (j, first) to (j, first + rows - 1)
  // one after another: one run gives the band's column j. Runs of
  // kStreamsAtOnce columns side by side, whose steps do not wait on each
  // other.
  for (int32_t j0 = 0; j0 < (right_only ? 0 : first); j0 += kStreamsAtOnce) {
    const int32_t count = std::min(kStreamsAtOnce, first - j0);
    RandomStream streams[kStreamsAtOnce];
    for (int32_t t = 0; t < count; ++t) {
      streams[t] = {jump_state(
          seed_,
          kDrawsPerPair * pair_index(n, uint64_t(j0 + t), uint64_t(first)))};
    }
    for (int32_t k = 0; k < rows; ++k) {
      for (int32_t t = 0; t < count; ++t) {
        entry(k, j0 + t) = value(&streams[t]);
      }
    }
  }
  // The band's own rows: within the band, right of each diagonal, one row
  // at a time, mirrored below it; then past the band, every row's run
  // side by side.
  std::vector<RandomStream> streams(static_cast<size_t>(rows));
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t i = first + k;
    entry(k, i) = 0;
    RandomStream& stream = streams[static_cast<size_t>(k)];
    stream = {
        jump_state(seed_, kDrawsPerPair * triangle_row_start(n, uint64_t(i)))};
    for (int32_t j = i + 1; j < first + rows; ++j) {
      entry(k, j) = entry(j - first, i) = value(&stream);
    }
  }
  for (int32_t j = first + rows; j < n_; ++j) {
    for (int32_t k = 0; k < rows; ++k) {
      entry(k, j) = value(&streams[static_cast<size_t>(k)]);
    }
  }
}

}  // namespace gerador

// Instances and checks that the tests of the TSP library share.
#ifndef GERADOR_TESTS_TSP_INSTANCES_H_
#define GERADOR_TESTS_TSP_INSTANCES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "distances.h"
#include "one_tree.h"
#include "splitmix.h"
#include "triangle.h"
#include "work_budget.h"

namespace gerador {

// A budget that no test's search spends.
inline WorkBudget* no_limit() {
  static WorkBudget budget(kMostEffort);
  return &budget;
}

// gerador's instance of n cities and this seed, as its triangle.
inline std::vector<uint8_t> instance_triangle(int32_t n, uint32_t seed) {
  std::vector<uint8_t> triangle(pair_count(n) + 1);
  const std::atomic<bool> never{false};
  EXPECT_TRUE(fill_triangle(triangle.data(), n, seed, never, nullptr));
  return triangle;
}

// Symmetric distances drawn from 0 to below - 1.
inline std::vector<int32_t> random_triangle(int32_t n, uint64_t seed,
                                            uint64_t below) {
  std::vector<int32_t> triangle(pair_count(n) + 1);
  for (int32_t& distance : triangle) {
    distance = static_cast<int32_t>(splitmix_next(&seed) % below);
  }
  return triangle;
}

// Whether the tour visits each of the n cities once.
inline bool is_tour(std::vector<int32_t> tour, int32_t n) {
  std::sort(tour.begin(), tour.end());
  std::vector<int32_t> every(static_cast<size_t>(n));
  std::iota(every.begin(), every.end(), 0);
  return tour == every;
}

// The oracle: the shortest tour's length by dynamic programming over the
// subsets of cities 1 to n-1, written apart from the program's own.
inline int64_t oracle_optimum(const Distances& distances) {
  const int32_t n = distances.n();
  const int32_t m = n - 1;
  const int64_t none = std::numeric_limits<int64_t>::max() / 2;
  std::vector<int64_t> cost((size_t{1} << m) * size_t(m), none);
  for (int32_t j = 0; j < m; ++j) {
    cost[(size_t{1} << j) * size_t(m) + size_t(j)] = distances.at(0, j + 1);
  }
  for (size_t set = 1; set < (size_t{1} << m); ++set) {
    for (int32_t last = 0; last < m; ++last) {
      const int64_t here = cost[set * size_t(m) + size_t(last)];
      if (here == none) {
        continue;
      }
      for (int32_t next = 0; next < m; ++next) {
        if (set & (size_t{1} << next)) {
          continue;
        }
        int64_t& there =
            cost[(set | (size_t{1} << next)) * size_t(m) + size_t(next)];
        there = std::min(there, here + distances.at(last + 1, next + 1));
      }
    }
  }
  int64_t best = none;
  const size_t all = (size_t{1} << m) - 1;
  for (int32_t last = 0; last < m; ++last) {
    best = std::min(
        best, cost[all * size_t(m) + size_t(last)] + distances.at(last + 1, 0));
  }
  return best;
}

}  // namespace gerador

#endif  // GERADOR_TESTS_TSP_INSTANCES_H_

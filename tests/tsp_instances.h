// Instances and checks that the tests of the TSP library share.
#ifndef GERADOR_TESTS_TSP_INSTANCES_H_
#define GERADOR_TESTS_TSP_INSTANCES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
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

}  // namespace gerador

#endif  // GERADOR_TESTS_TSP_INSTANCES_H_

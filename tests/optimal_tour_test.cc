#include "optimal_tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "branch_and_bound.h"
#include "distances.h"
#include "one_tree.h"
#include "tsp_instances.h"

namespace gerador {
namespace {

// Distances from 0 to 999: many more of them than gerador's hundred.
std::vector<int32_t> wide_triangle(int32_t n, uint64_t seed) {
  return random_triangle(n, seed, 1000);
}

std::vector<std::vector<int32_t>> every_pair(int32_t n) {
  std::vector<std::vector<int32_t>> pairs(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      if (i != j) {
        pairs[size_t(i)].push_back(j);
      }
    }
  }
  return pairs;
}

// Branch and bound from the tour 0, 1, ..., n-1 over every pair.
BranchSearch branch_from_identity(const Distances& distances, int64_t* length,
                                  std::vector<int32_t>* tour) {
  const int32_t n = distances.n();
  tour->resize(size_t(n));
  std::iota(tour->begin(), tour->end(), 0);
  *length = tour_length(distances, *tour);
  return branch_and_bound(
      distances, every_pair(n), std::vector<int64_t>(size_t(n), 0), no_limit(),
      [](int64_t) {}, length, tour);
}

// The Petersen graph's pairs at 1, every other pair at 2. It has no
// Hamiltonian cycle, so every tour is at least 11; but 2/3 on each of its
// 15 edges meets every degree and cut, so Held and Karp's bound is 10.
std::vector<int32_t> petersen_triangle() {
  const int32_t n = 10;
  std::vector<int32_t> triangle(pair_count(n), 2);
  const auto set = [&](int32_t i, int32_t j) {
    const int32_t a = std::min(i, j);
    const int32_t b = std::max(i, j);
    // Row a starts after rows 0 to a-1.
    const int32_t start = a * n - a * (a + 1) / 2;
    triangle[size_t(start + b - a - 1)] = 1;
  };
  for (int32_t k = 0; k < 5; ++k) {
    set(k, (k + 1) % 5);
    set(k, k + 5);
    set(5 + k, 5 + (k + 2) % 5);
  }
  return triangle;
}

TEST(BranchAndBound, ProvesTheOptimumFromAPoorTour) {
  for (int32_t n : {5, 7, 9, 11, 12}) {
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<uint8_t> ours = instance_triangle(n, uint32_t(seed));
      const std::vector<int32_t> wide = wide_triangle(n, seed);
      for (const Distances& distances :
           {Distances(n, ours.data()), Distances(n, wide.data())}) {
        int64_t length = 0;
        std::vector<int32_t> tour;
        const BranchSearch search =
            branch_from_identity(distances, &length, &tour);
        EXPECT_TRUE(search.proven);
        EXPECT_EQ(length, oracle_optimum(distances));
        EXPECT_TRUE(is_tour(tour, n));
        EXPECT_EQ(tour_length(distances, tour), length);
      }
    }
  }
}

TEST(BranchAndBound, ClosesTheGapThatHeldKarpLeaves) {
  const std::vector<int32_t> triangle = petersen_triangle();
  const Distances distances(10, triangle.data());
  ASSERT_EQ(oracle_optimum(distances), 11);
  Ascent ascent;
  ascend(distances, 11, no_limit(), &ascent);
  EXPECT_EQ(ascent.bound, 10);
  int64_t length = 0;
  std::vector<int32_t> tour;
  const BranchSearch search = branch_from_identity(distances, &length, &tour);
  EXPECT_TRUE(search.proven);
  EXPECT_GT(search.nodes, 1);
  EXPECT_EQ(length, 11);
  EXPECT_EQ(tour_length(distances, tour), 11);
}

TEST(BranchAndBound, StopsUnprovenOnceTheBudgetIsSpent) {
  const std::vector<int32_t> triangle = petersen_triangle();
  const Distances distances(10, triangle.data());
  std::vector<int32_t> tour(10);
  std::iota(tour.begin(), tour.end(), 0);
  int64_t length = tour_length(distances, tour);
  WorkBudget spent(1);
  spent.spend(kStepsPerEffort);
  const BranchSearch search = branch_and_bound(
      distances, every_pair(10), std::vector<int64_t>(10, 0), &spent,
      [](int64_t) {}, &length, &tour);
  EXPECT_FALSE(search.proven);
  EXPECT_EQ(tour_length(distances, tour), length);
}

TEST(FindOptimalTour, MatchesTheOracleFromSeventeenCities) {
  for (int32_t n : {17, 18}) {
    for (uint32_t seed : {0U, 5U, 1017U, 1765886400U}) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<uint8_t> ours = instance_triangle(n, seed);
      const std::vector<int32_t> wide = wide_triangle(n, seed);
      for (const Distances& distances :
           {Distances(n, ours.data()), Distances(n, wide.data())}) {
        const OptimalTour found = find_optimal_tour(distances, SearchOptions());
        ASSERT_EQ(found.outcome, OptimalOutcome::kFound);
        EXPECT_EQ(found.length, oracle_optimum(distances)) << found.why;
        EXPECT_TRUE(is_tour(found.tour, n));
        EXPECT_EQ(tour_length(distances, found.tour), found.length);
        EXPECT_EQ(find_optimal_tour(distances, SearchOptions()).tour,
                  found.tour);
      }
    }
  }
}

TEST(FindOptimalTour, UndecidedWhenTheEffortOrTheTimeRunsOut) {
  const std::vector<uint8_t> triangle = instance_triangle(300, 1);
  const Distances distances(300, triangle.data());
  SearchOptions by_effort;
  by_effort.effort = 1;
  SearchOptions by_clock;
  by_clock.seconds = 1e-9;
  const std::atomic<bool> stopped{true};
  SearchOptions by_stop;
  by_stop.stop = &stopped;
  for (const auto& [options, ended] :
       {std::pair{by_effort, "within the effort 1"},
        std::pair{by_clock, "after the time limit of 1e-09 s"},
        std::pair{by_stop, "when stopped"}}) {
    const OptimalTour found = find_optimal_tour(distances, options);
    EXPECT_EQ(found.outcome, OptimalOutcome::kUndecided);
    EXPECT_EQ(found.why, ended);
    EXPECT_TRUE(is_tour(found.tour, 300));
    EXPECT_EQ(tour_length(distances, found.tour), found.length);
    EXPECT_LT(found.bound, found.length);
  }
}

TEST(FindOptimalTour, StartsFromTheTourGiven) {
  // With no time to search, the tour given comes back as the best found.
  const std::vector<uint8_t> triangle = instance_triangle(200, 3);
  const Distances distances(200, triangle.data());
  const OptimalTour solved = find_optimal_tour(distances, SearchOptions());
  ASSERT_EQ(solved.outcome, OptimalOutcome::kFound);
  SearchOptions options;
  options.effort = 1;
  options.start = solved.tour;
  const OptimalTour found = find_optimal_tour(distances, options);
  EXPECT_EQ(found.length, solved.length);
}

TEST(OptimalTourFileName, TheInstancesNameWithItsExtensionReplaced) {
  const std::pair<const char*, const char*> cases[] = {
      {"n200-s5.tsp", "n200-s5.opt.tour"},
      {"study/n200-s5.txt", "n200-s5.opt.tour"},
      {"a.b.npy", "a.b.opt.tour"},
      {"plain", "plain.opt.tour"},
      {"dir.d/.hidden", ".hidden.opt.tour"},
      {"stdin", "stdin.opt.tour"},
  };
  for (const auto& [instance, tour] : cases) {
    EXPECT_EQ(optimal_tour_file_name(instance), tour) << instance;
  }
}

}  // namespace
}  // namespace gerador

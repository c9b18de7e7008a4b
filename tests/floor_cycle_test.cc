#include "floor_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "optimal_tour.h"
#include "seed_distances.h"
#include "tour_bound.h"

namespace {

// Distances of a table, told their floor: a source as the large
// instances are, small enough to plant what the search must find.
class TableSource final : public gerador::DistanceSource {
 public:
  TableSource(int32_t n, int32_t floor)
      : n_(n), floor_(floor), table_(static_cast<size_t>(n) * n, 0) {}
  void set(int32_t i, int32_t j, int32_t d) {
    table_[static_cast<size_t>(i) * n_ + j] = d;
    table_[static_cast<size_t>(j) * n_ + i] = d;
  }
  int32_t at(int32_t i, int32_t j) const override {
    return table_[static_cast<size_t>(i) * n_ + j];
  }
  int32_t least_possible() const override { return floor_; }

 private:
  int32_t n_;
  int32_t floor_;
  std::vector<int32_t> table_;
};

// Each city once, and the length summed here, step by step.
int64_t checked_length(const gerador::DistanceSource& source, int32_t n,
                       const std::vector<int32_t>& tour) {
  std::vector<bool> seen(static_cast<size_t>(n), false);
  EXPECT_EQ(tour.size(), static_cast<size_t>(n));
  int64_t length = 0;
  for (size_t k = 0; k < tour.size(); ++k) {
    EXPECT_FALSE(seen[static_cast<size_t>(tour[k])]) << "city " << tour[k];
    seen[static_cast<size_t>(tour[k])] = true;
    length += source.at(tour[k], tour[(k + 1) % tour.size()]);
  }
  return length;
}

TEST(FloorCycle, ProvesGeradorsInstancesByTheirSeedAlone) {
  for (const int32_t n : {1000, 20000, 100000}) {
    SCOPED_TRACE("n " + std::to_string(n));
    const gerador::SeedDistances oracle(n, 1765886400);
    const gerador::Distances distances(n, &oracle);
    gerador::SearchOptions options;
    const gerador::OptimalTour found =
        gerador::find_optimal_tour(distances, options);
    ASSERT_EQ(found.outcome, gerador::OptimalOutcome::kFound) << found.why;
    EXPECT_EQ(checked_length(oracle, n, found.tour), int64_t{45} * n);
    EXPECT_EQ(found.length, int64_t{45} * n);
    EXPECT_EQ(found.why.substr(0, 66),
              "every distance is at least 45 and every step of this tour is "
              "45; e");
    // The same search again gives the same tour: it counts, not times.
    EXPECT_EQ(gerador::find_optimal_tour(distances, options).tour, found.tour);
  }
}

TEST(FloorCycle, FindsAPlantedCycleAndClaimsNoneWhereNoneIs) {
  const int32_t n = 60;
  std::mt19937 random(3);
  std::vector<int32_t> order(n);
  for (int32_t k = 0; k < n; ++k) {
    order[static_cast<size_t>(k)] = k;
  }
  std::shuffle(order.begin(), order.end(), random);
  TableSource planted(n, 45);
  TableSource path_only(n, 45);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      const int32_t d = 46 + static_cast<int32_t>(random() % 99);
      planted.set(i, j, d);
      path_only.set(i, j, d);
    }
  }
  // The cycle along `order` at the floor; the other a path, one pair short.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t a = order[static_cast<size_t>(k)];
    const int32_t b = order[static_cast<size_t>((k + 1) % n)];
    planted.set(a, b, 45);
    if (k + 1 < n) {
      path_only.set(a, b, 45);
    }
  }
  gerador::WorkBudget budget;
  const std::vector<int32_t> cycle =
      gerador::find_floor_cycle(gerador::Distances(n, &planted), 45, &budget);
  EXPECT_EQ(checked_length(planted, n, cycle), int64_t{45} * n);

  // No tour of 45 a step: the search says so, and claims no optimum.
  const gerador::OptimalTour found = gerador::find_optimal_tour(
      gerador::Distances(n, &path_only), gerador::SearchOptions());
  EXPECT_EQ(found.outcome, gerador::OptimalOutcome::kUndecided);
  EXPECT_EQ(found.bound, int64_t{45} * n);
  EXPECT_GT(checked_length(path_only, n, found.tour), int64_t{45} * n);
  EXPECT_EQ(found.length, checked_length(path_only, n, found.tour));
}

TEST(FloorCycle, AnEffortTooSmallLeavesItUndecided) {
  const int32_t n = 100000;
  const gerador::SeedDistances oracle(n, 7);
  gerador::SearchOptions options;
  options.effort = 1;
  const gerador::OptimalTour found =
      gerador::find_optimal_tour(gerador::Distances(n, &oracle), options);
  EXPECT_EQ(found.outcome, gerador::OptimalOutcome::kUndecided);
  EXPECT_EQ(found.why, "within the effort 1");
  EXPECT_EQ(found.bound, int64_t{45} * n);
  EXPECT_EQ(found.length, checked_length(oracle, n, found.tour));
  // A tour checked against such an instance gets the floor's bound alone.
  const gerador::LowerBound bound = gerador::bound_below_tour(
      gerador::Distances(n, &oracle), -1, found.length, 1, 0);
  EXPECT_EQ(bound.value, int64_t{45} * n);
  EXPECT_EQ(gerador::proof_text(bound), "every distance is at least 45");
}

}  // namespace

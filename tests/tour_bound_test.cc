#include "tour_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "cheap_cycle.h"
#include "distances.h"
#include "one_tree.h"
#include "optimal_tour.h"
#include "splitmix.h"
#include "tsp_instances.h"

namespace gerador {
namespace {

// Symmetric distances of any size, up to the largest a file may hold.
std::vector<int32_t> wide_triangle(int32_t n, uint64_t seed) {
  return random_triangle(n, seed, uint64_t{1} << 31);
}

// The shortest tour's length by trying every order of cities 1 to n-1.
// A tour's length summed here, apart from the tour_length under test.
int64_t summed(const Distances& distances, const std::vector<int32_t>& tour) {
  int64_t length = 0;
  for (size_t k = 0; k < tour.size(); ++k) {
    length += distances.at(tour[k], tour[(k + 1) % tour.size()]);
  }
  return length;
}

// Every shortest tour, by trying every order of cities 1 to n-1.
std::vector<std::vector<int32_t>> every_shortest_tour(
    const Distances& distances) {
  std::vector<int32_t> tour(static_cast<size_t>(distances.n()));
  std::iota(tour.begin(), tour.end(), 0);
  std::vector<std::vector<int32_t>> shortest;
  int64_t best = INT64_MAX;
  do {
    const int64_t length = summed(distances, tour);
    if (length < best) {
      best = length;
      shortest.clear();
    }
    if (length == best) {
      shortest.push_back(tour);
    }
  } while (std::next_permutation(tour.begin() + 1, tour.end()));
  return shortest;
}

int64_t brute_force_optimum(const Distances& distances) {
  return summed(distances, every_shortest_tour(distances)[0]);
}

void expect_bounds_prove(const Distances& distances) {
  const int32_t n = distances.n();
  const int64_t optimum = brute_force_optimum(distances);
  EXPECT_LE(least_distance_bound(distances), optimum);
  const std::vector<int32_t> exact = exact_optimum(distances);
  EXPECT_TRUE(is_tour(exact, n));
  EXPECT_EQ(tour_length(distances, exact), optimum);
  EXPECT_EQ(best_lower_bound(distances, 100, INT64_MAX, no_limit()).value,
            optimum);
  if (n < 3) {
    return;
  }
  // Toward the optimum itself or a tour above it, the ascent never passes
  // the optimum; and the pairs that reduced costs keep for tours shorter
  // than optimum + 1 hold every pair of a shortest tour.
  for (const int64_t target : {optimum, optimum + 3}) {
    Ascent ascent;
    ascend(distances, target, no_limit(), &ascent);
    ASSERT_TRUE(ascent.bound.has_value());
    EXPECT_LE(*ascent.bound, optimum);
    const auto kept = alpha_nearest(distances, ascent.penalty, optimum + 1, 0);
    for (size_t k = 0; k < exact.size(); ++k) {
      const int32_t a = exact[k];
      const int32_t b = exact[(k + 1) % exact.size()];
      const auto& row = kept[size_t(a)];
      EXPECT_NE(std::find(row.begin(), row.end(), b), row.end())
          << "pair " << a << "-" << b << " dropped";
    }
  }
  const int64_t two_cheapest = two_cheapest_bound(distances);
  const HeldKarpResult held_karp =
      held_karp_bound(distances, 300, INT64_MAX, no_limit());
  EXPECT_LE(two_cheapest, optimum);
  ASSERT_TRUE(held_karp.bound.has_value());
  EXPECT_LE(*held_karp.bound, optimum);
  EXPECT_GE(*held_karp.bound, two_cheapest);
  if (!held_karp.tour.empty()) {
    EXPECT_TRUE(is_tour(held_karp.tour, n));
    EXPECT_EQ(tour_length(distances, held_karp.tour), optimum);
    EXPECT_EQ(*held_karp.bound, optimum);
  }
}

TEST(TourBound, NoBoundExceedsTheOptimumOfGeradorsInstances) {
  for (int32_t n = 2; n <= 9; ++n) {
    for (uint32_t seed : {0U, 1U, 7U, 1000U, 1017U, 1765886400U, 4294967295U}) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<uint8_t> triangle = instance_triangle(n, seed);
      expect_bounds_prove(Distances(n, triangle.data()));
    }
  }
}

// A budget too small for one dense 1-tree leaves Held-Karp without a bound:
// once a sentinel of INT64_MIN that the bound's arithmetic overflowed on
// (seen by the sanitizers), now none, and the needs' bound stands, with or
// without a known tour a few units above it.
TEST(TourBound, HeldKarpWithoutATreeLeavesTheCheaperBound) {
  const int32_t n = 1500;
  const std::vector<uint8_t> triangle = instance_triangle(n, 7);
  const Distances distances(n, triangle.data());
  ASSERT_GT(one_tree_steps(n), kStepsPerEffort);
  WorkBudget budget(1);
  const HeldKarpResult held_karp =
      held_karp_bound(distances, 10, INT64_MAX, &budget);
  EXPECT_FALSE(held_karp.bound.has_value());
  EXPECT_EQ(held_karp.iterations, 0);
  const int64_t cover = cheapest_cover_bound(distances);
  for (const int64_t enough : {INT64_MAX, cover + 3}) {
    WorkBudget small(1);
    const LowerBound bound = best_lower_bound(distances, 10, enough, &small);
    EXPECT_EQ(bound.value, cover);
    EXPECT_NE(bound.proof, BoundProof::kHeldKarp);
  }
}

TEST(TourBound, NoBoundExceedsTheOptimumOfWideDistances) {
  for (int32_t n = 2; n <= 9; ++n) {
    for (uint64_t seed : {1, 2, 3, 4}) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<int32_t> triangle = wide_triangle(n, seed);
      expect_bounds_prove(Distances(n, triangle.data()));
    }
  }
}

// Distances of `least` and a few units above it, more often the least:
// cities short of cheapest pairs, and pairs that could serve two of them.
std::vector<int32_t> near_least_triangle(int32_t n, uint64_t seed,
                                         int32_t least) {
  std::vector<int32_t> triangle = random_triangle(n, seed, 7);
  for (int32_t& distance : triangle) {
    distance = least + std::max(0, distance - 3);
  }
  return triangle;
}

TEST(TourBound, TheCoverOfNeedsNeverPassesTheOptimum) {
  for (int32_t n = 3; n <= 9; ++n) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<int32_t> triangle = near_least_triangle(n, seed, 45);
      const Distances distances(n, triangle.data());
      const int64_t optimum = brute_force_optimum(distances);
      const int64_t cover = cheapest_cover_bound(distances);
      EXPECT_LE(cover, optimum);
      EXPECT_GE(cover, two_cheapest_bound(distances));
      // A tour within a slack is never longer than the slack allows, so
      // none is found below the optimum.
      const int64_t least = least_distance(distances);
      for (int64_t slack = 0; slack <= optimum - least * n; ++slack) {
        std::vector<int32_t> tour;
        if (cycle_within_slack(distances, least, slack, no_limit(), &tour)) {
          EXPECT_TRUE(is_tour(tour, n));
          EXPECT_LE(tour_length(distances, tour), least * n + slack);
        }
      }
    }
  }
}

TEST(AlphaNearest, KeepsEveryPairOfEveryShortestTour) {
  // What reduced costs rest on: with the limit one above the optimum,
  // no pair of a shortest tour is dropped, whatever the penalties; here
  // none, as before the ascent, and city 0's pairs among them.
  for (int32_t n = 5; n <= 8; ++n) {
    for (uint64_t seed = 1; seed <= 75; ++seed) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<int32_t> triangle = random_triangle(n, seed, 20);
      const Distances distances(n, triangle.data());
      const auto shortest = every_shortest_tour(distances);
      const int64_t optimum = summed(distances, shortest[0]);
      const auto kept = alpha_nearest(
          distances, std::vector<int64_t>(size_t(n), 0), optimum + 1, 0);
      for (const auto& tour : shortest) {
        for (size_t k = 0; k < tour.size(); ++k) {
          const int32_t a = tour[k];
          const int32_t b = tour[(k + 1) % tour.size()];
          const auto& row = kept[size_t(a)];
          ASSERT_NE(std::find(row.begin(), row.end(), b), row.end())
              << "pair " << a << "-" << b << " dropped";
        }
      }
    }
  }
}

TEST(CycleWithinSlack, NeverPassesItsSlack) {
  // The cycle's promise needs no optimum to check: its length against the
  // slack, over instances where paths must turn round to close.
  int found = 0;
  for (int32_t n : {12, 30, 60}) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      const std::vector<int32_t> triangle = near_least_triangle(n, seed, 45);
      const Distances distances(n, triangle.data());
      for (int64_t slack = 0; slack <= 12; ++slack) {
        SCOPED_TRACE("n " + std::to_string(n) + " seed " +
                     std::to_string(seed) + " slack " + std::to_string(slack));
        std::vector<int32_t> tour;
        if (cycle_within_slack(distances, 45, slack, no_limit(), &tour)) {
          ++found;
          EXPECT_TRUE(is_tour(tour, n));
          EXPECT_LE(tour_length(distances, tour), 45 * n + slack);
        }
      }
    }
  }
  EXPECT_GT(found, 0);
}

TEST(TourBound, TheCoverOfNeedsSeesNeedyCitiesThatCannotShareAStep) {
  // Cities 0 and 1 have one pair at 45 each and the rest at 46, but the
  // pair between them is 76: each needs a step of 46 of its own, so every
  // tour is at least 45 * n + 2; the two cheapest pairs alone give + 1.
  const int32_t n = 8;
  std::vector<std::vector<int32_t>> d(n, std::vector<int32_t>(n, 45));
  for (int32_t j = 2; j < n; ++j) {
    for (const int32_t needy : {0, 1}) {
      d[size_t(needy)][size_t(j)] = d[size_t(j)][size_t(needy)] =
          j == 2 + 3 * needy ? 45 : 46;
    }
  }
  d[0][1] = d[1][0] = 76;
  std::vector<int32_t> triangle;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      triangle.push_back(d[size_t(i)][size_t(j)]);
    }
  }
  const Distances distances(n, triangle.data());
  EXPECT_EQ(two_cheapest_bound(distances), 45 * n + 1);
  EXPECT_EQ(cheapest_cover_bound(distances), 45 * n + 2);
  EXPECT_EQ(brute_force_optimum(distances), 45 * n + 2);
  // At 46 between them, one step serves both.
  triangle[0] = 46;
  EXPECT_EQ(cheapest_cover_bound(Distances(n, triangle.data())), 45 * n + 1);
}

TEST(TourBound, ExactUpToSixteenCities) {
  const std::vector<uint8_t> triangle = instance_triangle(16, 5);
  const Distances distances(16, triangle.data());
  const LowerBound bound =
      best_lower_bound(distances, 0, INT64_MAX, no_limit());
  EXPECT_EQ(bound.proof, BoundProof::kExact);
  const HeldKarpResult held_karp =
      held_karp_bound(distances, 1000, INT64_MAX, no_limit());
  ASSERT_TRUE(held_karp.bound.has_value());
  EXPECT_LE(*held_karp.bound, bound.value);
  EXPECT_EQ(tour_length(distances, exact_optimum(distances)), bound.value);
}

// A check's search that ends undecided proves nothing: the bound stays the
// one proven before it, below the search's best tour. Taking that tour's
// length once it was found, proven or not, gave a 300-city instance a
// bound above Held-Karp's; here the tour checked is that very tour, as
// a solver as good as the search would give, a few percent above the
// bound, where a check does search.
TEST(OptimalTour, CheckingKeepsTheCheapBoundWhereTheSearchIsUndecided) {
  const int32_t n = 300;
  const int64_t effort = 50;
  int undecided = 0;
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    const std::vector<int32_t> triangle = random_triangle(n, seed, 10000);
    const Distances distances(n, triangle.data());
    SearchOptions options;
    options.effort = effort;
    const OptimalTour found = find_optimal_tour(distances, options);
    if (found.outcome != OptimalOutcome::kUndecided) {
      continue;
    }
    ++undecided;
    const LowerBound bound = bound_below_tour(
        distances, default_bound_iterations(n), found.length, effort, 0);
    EXPECT_NE(bound.proof, BoundProof::kSearch);
    EXPECT_LT(bound.value, found.length);
    // Within the gap that a check searches: the search did run.
    EXPECT_LE(found.length - bound.value, bound.value / kSearchedGapShare);
  }
  EXPECT_GT(undecided, 0);
}

// A checker's search toward a tour far above the bound is not run: it
// would spend the whole effort (minutes at 20000 cities) on a tour no
// search of a check's effort proves, and the bound stays the one before it.
TEST(OptimalTour, CheckingSearchesOnlyTowardATourNearTheBound) {
  const int32_t n = 300;
  const std::vector<uint8_t> triangle = instance_triangle(n, 11);
  const Distances distances(n, triangle.data());
  std::vector<int32_t> in_order(static_cast<size_t>(n));
  std::iota(in_order.begin(), in_order.end(), 0);
  const int64_t far = tour_length(distances, in_order);
  const LowerBound far_bound = bound_below_tour(
      distances, default_bound_iterations(n), far, kDefaultCheckEffort, 0);
  EXPECT_NE(far_bound.proof, BoundProof::kSearch);
  EXPECT_GT(far - far_bound.value, far_bound.value / kSearchedGapShare);
  // One step above the optimum, the search runs and proves the optimum.
  const OptimalTour optimum = find_optimal_tour(distances, SearchOptions());
  ASSERT_EQ(optimum.outcome, OptimalOutcome::kFound);
  const LowerBound near_bound =
      bound_below_tour(distances, default_bound_iterations(n),
                       optimum.length + 1, kDefaultCheckEffort, 0);
  EXPECT_EQ(near_bound.value, optimum.length);
}

// The ascent toward a known tour runs where the tour is at most
// kAscentReach above Held-Karp's bound, and not one unit further.
TEST(TourBound, TheAscentTowardATourReachesKAscentReachUnits) {
  int seen = 0;
  for (uint64_t seed = 1; seed <= 20 && seen < 3; ++seed) {
    const std::vector<int32_t> triangle = random_triangle(40, seed, 1000);
    const Distances distances(40, triangle.data());
    // Enough 1-trees to pass the cover, too few to close on the optimum.
    const int iterations = 300;
    const HeldKarpResult alone =
        held_karp_bound(distances, iterations, INT64_MAX, no_limit());
    ASSERT_TRUE(alone.bound.has_value());
    if (!alone.tour.empty() ||
        *alone.bound <= cheapest_cover_bound(distances)) {
      continue;
    }
    ++seen;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const LowerBound near = best_lower_bound(
        distances, iterations, *alone.bound + kAscentReach, no_limit());
    const LowerBound far = best_lower_bound(
        distances, iterations, *alone.bound + kAscentReach + 1, no_limit());
    EXPECT_GT(near.iterations, alone.iterations);
    EXPECT_EQ(far.iterations, alone.iterations);
    EXPECT_EQ(far.value, *alone.bound);
  }
  EXPECT_EQ(seen, 3);
}

// The cover of needs, computed apart from the library: every set of pairs
// between needy cities, whatever their excess, each set's excess plus what
// it leaves of each city's need. The library tries only the pairs that can
// lower that sum, up to kMostCoverPairs of them.
int64_t cover_by_every_set(const Distances& distances) {
  const int32_t n = distances.n();
  int64_t least = INT64_MAX;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      least = std::min<int64_t>(least, distances.at(i, j));
    }
  }
  std::vector<int64_t> need(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    std::vector<int64_t> row;
    for (int32_t j = 0; j < n; ++j) {
      if (j != i) {
        row.push_back(distances.at(i, j));
      }
    }
    std::sort(row.begin(), row.end());
    need[size_t(i)] = row[0] + row[1] - 2 * least;
  }
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      if (need[size_t(i)] > 0 && need[size_t(j)] > 0) {
        pairs.emplace_back(i, j);
      }
    }
  }
  int64_t best = INT64_MAX;
  for (uint64_t set = 0; set < (uint64_t{1} << pairs.size()); ++set) {
    std::vector<int64_t> served(static_cast<size_t>(n), 0);
    int64_t total = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
      if (set >> k & 1) {
        const int64_t excess =
            distances.at(pairs[k].first, pairs[k].second) - least;
        total += excess;
        served[size_t(pairs[k].first)] += excess;
        served[size_t(pairs[k].second)] += excess;
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      total += std::max<int64_t>(0, need[size_t(i)] - served[size_t(i)]);
    }
    best = std::min(best, total);
  }
  return least * n + best;
}

// Instances whose needy cities have many pairs that could serve two of
// them: the bound is the least over every set, as far as kMostCoverPairs
// of them, not the two cheapest pairs' bound below it.
TEST(TourBound, TheCoverOfNeedsWeighsEverySetOfUpToTheMostPairs) {
  int many = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    const std::vector<int32_t> triangle = near_least_triangle(6, seed, 45);
    const Distances distances(6, triangle.data());
    const int64_t cover = cover_by_every_set(distances);
    if (cover <= two_cheapest_bound(distances)) {
      continue;
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(cheapest_cover_bound(distances), cover);
    many += 1;
  }
  EXPECT_GT(many, 10);
}

// The effort a proof reports is rounded up: one step is a unit begun.
TEST(WorkBudget, UsedIsRoundedUpToWholeUnits) {
  struct Case {
    int64_t steps;
    int64_t used;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{kStepsPerEffort, 1},
                       Case{kStepsPerEffort + 1, 2}}) {
    WorkBudget budget(5);
    budget.spend(c.steps);
    EXPECT_EQ(budget.used(), c.used) << c.steps << " steps";
  }
}

// Distances of 60, but 45 along the pairs given.
std::vector<uint8_t> with_pairs_at_45(
    int32_t n, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::vector<uint8_t> triangle(pair_count(n), 60);
  std::vector<uint64_t> row_start(static_cast<size_t>(n));
  uint64_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    row_start[size_t(i)] = start;
    start += static_cast<uint64_t>(n - i - 1);
  }
  for (auto pair : pairs) {
    const int32_t i = std::min(pair.first, pair.second);
    const int32_t j = std::max(pair.first, pair.second);
    triangle[row_start[size_t(i)] + static_cast<uint64_t>(j - i - 1)] = 45;
  }
  return triangle;
}

// A pair is kept for the cycle while its excess is within the larger need
// of its two cities: city 0's one step above 45, 50 to city 1, is its need,
// though city 1, with two pairs at 45, needs nothing. Kept only within the
// smaller need, the one tour of 45 * n + 5 would be missed.
TEST(CycleWithinSlack, KeepsAPairWithinTheLargerNeedOfItsCities) {
  const int32_t n = 20;
  std::vector<std::pair<int32_t, int32_t>> pairs = {{1, 10}};
  for (int32_t i = 1; i < n; ++i) {
    pairs.emplace_back(i, (i + 1) % n);
  }
  std::vector<uint8_t> triangle = with_pairs_at_45(n, pairs);
  triangle[pair_index(n, 0, 1)] = 50;
  const Distances distances(n, triangle.data());
  std::vector<int32_t> tour;
  ASSERT_TRUE(cycle_within_slack(distances, 45, 5, no_limit(), &tour));
  EXPECT_TRUE(is_tour(tour, n));
  EXPECT_EQ(tour_length(distances, tour), 45 * n + 5);
}

TEST(OptimalTour, FindsTheCycleAlongTheLeastPairs) {
  // A hidden cycle through 60 cities in a shuffled order, and more pairs
  // at 45 that lead the search astray.
  const int32_t n = 60;
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  uint64_t state = 42;
  for (size_t k = order.size() - 1; k > 0; --k) {
    std::swap(order[k], order[splitmix_next(&state) % (k + 1)]);
  }
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (size_t k = 0; k < order.size(); ++k) {
    pairs.emplace_back(order[k], order[(k + 1) % order.size()]);
    pairs.emplace_back(order[k], order[(k + 7) % order.size()]);
  }
  const std::vector<uint8_t> triangle = with_pairs_at_45(n, pairs);
  const Distances distances(n, triangle.data());
  std::vector<int32_t> found;
  ASSERT_TRUE(cycle_within_slack(distances, 45, 0, no_limit(), &found));
  EXPECT_TRUE(is_tour(found, n));
  EXPECT_EQ(tour_length(distances, found), 45 * n);
  std::vector<int32_t> again;
  cycle_within_slack(distances, 45, 0, no_limit(), &again);
  EXPECT_EQ(again, found);
  const OptimalTour optimal = find_optimal_tour(distances, SearchOptions());
  EXPECT_EQ(optimal.outcome, OptimalOutcome::kFound);
  EXPECT_EQ(optimal.length, 45 * n);
}

TEST(OptimalTour, ClaimsNoCycleWhereNoneCanBe) {
  // A city with one pair at 45 or none, or the pairs in two groups: no
  // tour is 45 * n, so none is found, and a path is left to start from.
  const int32_t n = 20;
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    const char* why;
  };
  std::vector<std::pair<int32_t, int32_t>> two_rings;
  std::vector<std::pair<int32_t, int32_t>> path;
  std::vector<std::pair<int32_t, int32_t>> ring_without_first;
  for (int32_t k = 0; k < 10; ++k) {
    two_rings.emplace_back(k, (k + 1) % 10);
    two_rings.emplace_back(10 + k, 10 + (k + 1) % 10);
  }
  for (int32_t k = 0; k + 1 < n; ++k) {
    path.emplace_back(k, k + 1);
    ring_without_first.emplace_back(k + 1, (k + 1) % (n - 1) + 1);
  }
  const Case cases[] = {
      {path,
       "city 1 has only one pair at 45, so every tour is longer than 900"},
      {ring_without_first,
       "city 1 has no pair at 45, so every tour is longer than 900"},
      {two_rings,
       "the pairs at 45 fall into 2 separate groups of cities, so "
       "every tour is longer than 900"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> triangle = with_pairs_at_45(n, c.pairs);
    SCOPED_TRACE(c.why);
    std::vector<int32_t> path;
    EXPECT_FALSE(cycle_within_slack(Distances(n, triangle.data()), 45, 0,
                                    no_limit(), &path));
    EXPECT_GE(path.size(), 2U);
  }
}

TEST(TourBound, GapPercentSaysAsMuchAsTheGapNeeds) {
  struct Case {
    int64_t length;
    int64_t bound;
    const char* text;
  };
  // A bound of 0 leaves no percentage to give, but where the tour is 0
  // long too; a gap above 0 never reads as 0.
  const Case cases[] = {
      {5, 0, ""},
      {0, 0, "0.00"},
      {10, 10, "0.00"},
      {11, 10, "10.00"},
      {2250001, 2250000, "0.00004"},
      {45001, 45000, "0.002"},
      {3, 2, "50.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gap_percent(c.length, c.bound), c.text)
        << c.length << " over " << c.bound;
  }
}

}  // namespace
}  // namespace gerador

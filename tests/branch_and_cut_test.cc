/*
 * Tests the cut search on instances small enough to enumerate, so that what the code claims is
 * compared with what a brute-force count shows. Random fractional points go through the
 * separators, whose cuts must exclude the point and admit every tour. Random and solved duals go
 * through the pricing, whose bound may not pass the shortest tour. The whole search then starts
 * from a poor tour and must end at the oracle's length. The random data comes from seeds held in
 * local variables, so a failure repeats from the n and seed in its trace.
 */
#include "branch_and_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "distances.h"
#include "lp.h"
#include "lp_bound.h"
#include "optimal_tour.h"
#include "splitmix.h"
#include "tsp_cuts.h"
#include "tsp_instances.h"

namespace gerador {
namespace {

// Cities at random in a square of 1000, their distances rounded as
// TSPLIB's EUC_2D: the instances where 1-trees stall.
std::vector<int32_t> plane_triangle(int32_t n, uint64_t seed) {
  // The seed is a copy, so the draws do not move the caller's state. Each city takes two draws, x
  // and then y; another order would give other instances for the same seed.
  std::vector<double> x(static_cast<size_t>(n));
  std::vector<double> y(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    x[size_t(i)] = double(splitmix_next(&seed) % 1000);
    y[size_t(i)] = double(splitmix_next(&seed) % 1000);
  }
  // The upper triangle row by row, n(n - 1)/2 distances, and one 0 after them.
  // Instance::distances() takes one off the size before it works out n, so the last entry has to
  // stay.
  std::vector<int32_t> triangle;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      triangle.push_back(static_cast<int32_t>(std::lround(std::hypot(
          x[size_t(i)] - x[size_t(j)], y[size_t(i)] - y[size_t(j)]))));
    }
  }
  triangle.push_back(0);
  return triangle;
}

// Every tour of n cities once: from city 0, its second city before its
// last.
std::vector<std::vector<int32_t>> every_tour(int32_t n) {
  std::vector<int32_t> tour(static_cast<size_t>(n));
  std::iota(tour.begin(), tour.end(), 0);
  std::vector<std::vector<int32_t>> tours;
  do {
    // With city 0 held first, a tour and its reverse swap their second and last cities, so just
    // one of the two passes. For n = 6 the 120 orders leave 60 tours. This needs three cities or
    // more.
    if (tour[1] < tour.back()) {
      tours.push_back(tour);
    }
  } while (std::next_permutation(tour.begin() + 1, tour.end()));
  return tours;
}

// The left-hand side of the cut at the tour, counted step by step.
int64_t tour_side(const Cut& cut, const std::vector<int32_t>& tour) {
  // Sums the crossings over all the cut's sets, so a step that crosses both a handle and a tooth
  // counts twice, as it does in the cut's left-hand side. A closed tour crosses each set an even
  // number of times.
  int64_t side = 0;
  for (const std::vector<int32_t>& set : cut.sets) {
    auto in = [&set](int32_t city) {
      return std::find(set.begin(), set.end(), city) != set.end();
    };
    for (size_t k = 0; k < tour.size(); ++k) {
      side += in(tour[k]) != in(tour[(k + 1) % tour.size()]);
    }
  }
  return side;
}

// Two triangles at 1/2 joined by three paths at 1 through the other
// cities, the cities numbered at random: a blossom is violated, no
// subtour inequality.
std::vector<SupportPair> blossom_point(int32_t n, uint64_t seed) {
  // The shape is built on positions and only the names are shuffled, so a separator gains nothing
  // from low city numbers. Positions 0 to 2 form one triangle and 3 to 5 the other, hence n must
  // be 6 or more.
  std::vector<int32_t> name(static_cast<size_t>(n));
  std::iota(name.begin(), name.end(), 0);
  for (int32_t k = n - 1; k > 0; --k) {
    std::swap(name[size_t(k)], name[splitmix_next(&seed) % (uint64_t(k) + 1)]);
  }
  std::vector<SupportPair> point;
  for (int32_t k = 0; k < 3; ++k) {
    point.push_back({name[size_t(k)], name[size_t((k + 1) % 3)], 0.5});
    point.push_back({name[size_t(3 + k)], name[size_t(3 + (k + 1) % 3)], 0.5});
  }
  // The city each path has reached so far. The cities from position 6 on are dealt to the paths in
  // turn: with n = 8, paths 0 and 1 get one city each and path 2 joins its triangles directly.
  // Each city's values sum to 2, as 1/2 + 1/2 + 1 in a triangle and 1 + 1 on a path.
  std::vector<int32_t> last = {name[0], name[1], name[2]};
  for (int32_t city = 6; city < n; ++city) {
    const size_t path = size_t(city % 3);
    point.push_back({last[path], name[size_t(city)], 1});
    last[path] = name[size_t(city)];
  }
  for (size_t path = 0; path < 3; ++path) {
    point.push_back({last[path], name[3 + path], 1});
  }
  return point;
}

// A point that meets the degree equations, as the programme's do: the
// mean of two random 2-factors (values 1/2 and 1, as the programme's
// often are) or of four, or a blossom's point; the factors each the cities in a
// random order cut into cycles of three cities or more.
std::vector<SupportPair> random_point(int32_t n, uint64_t seed) {
  std::vector<double> x(size_t(n) * size_t(n), 0);
  if (seed % 3 == 2) {
    return blossom_point(n, seed);
  }
  // Read from the seed before the draws below change it. Halves and quarters are exact in a
  // double, so the sums carry no rounding error.
  const int factors = seed % 2 ? 4 : 2;
  for (int factor = 0; factor < factors; ++factor) {
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int32_t k = n - 1; k > 0; --k) {
      std::swap(order[size_t(k)],
                order[splitmix_next(&seed) % (uint64_t(k) + 1)]);
    }
    int32_t start = 0;
    while (start < n) {
      int32_t length = n - start;
      // Cuts only where both parts can keep three cities, for a cycle of two would use its one
      // pair twice. The length drawn runs from 3 to length - 3: with 8 cities left it is 3, 4 or
      // 5, which leaves 5, 4 or 3.
      if (length >= 6 && splitmix_next(&seed) % 2) {
        length = 3 + int32_t(splitmix_next(&seed) % uint64_t(length - 5));
      }
      for (int32_t k = 0; k < length; ++k) {
        const int32_t a = order[size_t(start + k)];
        const int32_t b = order[size_t(start + (k + 1) % length)];
        // Each factor gives a city two pairs of 1/factors, so over all factors its values sum to
        // 2. A pair that every factor holds reaches 1.
        x[size_t(std::min(a, b)) * size_t(n) + size_t(std::max(a, b))] +=
            1.0 / factors;
      }
      start += length;
    }
  }
  std::vector<SupportPair> support;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      if (x[size_t(i) * size_t(n) + size_t(j)] > 0) {
        support.push_back({i, j, x[size_t(i) * size_t(n) + size_t(j)]});
      }
    }
  }
  return support;
}

// Two triangles at 1/2 joined by three pairs at 1: every subtour
// inequality holds, the blossom of either triangle does not.
std::vector<SupportPair> two_triangles() {
  return {{0, 1, 0.5}, {1, 2, 0.5}, {0, 2, 0.5}, {3, 4, 0.5}, {4, 5, 0.5},
          {3, 5, 0.5}, {0, 3, 1},   {1, 4, 1},   {2, 5, 1}};
}

// Whether some handle H and odd set F of the pairs leaving it, tried one
// by one, have x(boundary of H less F) + sum over F of (1 - x) below 1.
bool some_blossom_violated(int32_t n, const std::vector<SupportPair>& point) {
  // Each bit of `handle` is a city; the empty set and the full one are skipped, as no pair leaves
  // them. The work grows as 2^n times 2^(pairs leaving), so this is for very few cities.
  for (uint32_t handle = 1; handle + 1 < (1U << n); ++handle) {
    std::vector<double> leaving;
    for (const SupportPair& pair : point) {
      if (((handle >> pair.a) & 1) != ((handle >> pair.b) & 1)) {
        leaving.push_back(pair.x);
      }
    }
    for (uint32_t teeth = 0; teeth < (1U << leaving.size()); ++teeth) {
      // Only an odd F gives an inequality that tours obey: a tour crosses the handle an even
      // number of times, so it can use every pair of an even F and no other, which makes the side
      // 0.
      if (__builtin_popcount(teeth) % 2 == 0) {
        continue;
      }
      double side = 0;
      for (size_t k = 0; k < leaving.size(); ++k) {
        // For the two triangles with handle {0, 1, 2} and the three joining pairs as F, each term
        // is 1 - 1, so the side is 0, short by 1. The same blossom written as four sets has value
        // 9 against 10, short by the same 1.
        side += (teeth >> k) & 1 ? 1 - leaving[k] : leaving[k];
      }
      // Twice the tolerance that a cut found must pass in the test below, so a violation at the
      // very edge, which a separator may rightly pass over, does not count as missed.
      if (side < 1 - 2 * kLpTolerance) {
        return true;
      }
    }
  }
  return false;
}

// A cut has to be right on two sides: violated by the point, or it would not move the programme,
// and met by every tour, or it could cut off the optimum. Where a separator returns nothing,
// enumeration checks that there was nothing to find.
TEST(CutSeparation, EveryCutFoundIsViolatedAndHoldsForEveryTour) {
  int64_t blossoms = 0;
  int64_t exact_blossoms = 0;
  int64_t subtours = 0;
  for (int32_t n : {6, 7, 8, 9}) {
    const std::vector<std::vector<int32_t>> tours = every_tour(n);
    for (uint64_t seed = 0; seed < 100; ++seed) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<SupportPair> point = random_point(n, seed);
      std::vector<Cut> cuts = violated_subtours(n, point, no_limit());
      subtours += int64_t(cuts.size());
      if (cuts.empty()) {
        // Exact: no set of cities has a boundary below 2.
        for (uint32_t set = 1; set + 1 < (1U << n); ++set) {
          Cut cut;
          for (int32_t city = 0; city < n; ++city) {
            if (set & (1U << city)) {
              cut.sets.resize(1);
              cut.sets[0].push_back(city);
            }
          }
          EXPECT_GE(cut_value(cut, n, point), 2 - kLpTolerance);
        }
      }
      // The quicker blossom search may return nothing where a blossom is violated, so its own
      // silence is not tested. The enumeration below is asked only when both blossom searches and
      // the subtour search came back empty.
      const std::vector<Cut> found = violated_blossoms(n, point);
      blossoms += int64_t(found.size());
      cuts.insert(cuts.end(), found.begin(), found.end());
      const std::vector<Cut> exact =
          violated_blossoms_exactly(n, point, no_limit());
      exact_blossoms += int64_t(exact.size());
      cuts.insert(cuts.end(), exact.begin(), exact.end());
      // Limited to 7 cities by the cost of trying each handle with each set of teeth.
      if (n <= 7 && cuts.empty()) {
        EXPECT_FALSE(some_blossom_violated(n, point));
      }
      for (const Cut& cut : cuts) {
        EXPECT_LT(cut_value(cut, n, point), double(cut.rhs) - kLpTolerance);
        for (const std::vector<int32_t>& tour : tours) {
          ASSERT_GE(tour_side(cut, tour), cut.rhs);
        }
      }
    }
  }
  // The table reaches both separators.
  EXPECT_GT(subtours, 0);
  EXPECT_GT(blossoms, 0);
  EXPECT_GT(exact_blossoms, 0);
}

// The smallest blossom, worked by hand. Three teeth make the right-hand side 3 * 3 + 1 = 10.
TEST(CutSeparation, TheBlossomOfTwoTriangles) {
  EXPECT_TRUE(violated_subtours(6, two_triangles(), no_limit()).empty());
  const std::vector<Cut> exact =
      violated_blossoms_exactly(6, two_triangles(), no_limit());
  ASSERT_EQ(exact.size(), 1U);
  EXPECT_EQ(exact[0].rhs, 10);
  // By symmetry {3, 4, 5} would serve as well; the test pins the handle that is returned, so a
  // change in how ties are settled shows here.
  EXPECT_EQ(exact[0].sets[0], (std::vector<int32_t>{0, 1, 2}));
  const std::vector<Cut> found = violated_blossoms(6, two_triangles());
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].kind, CutKind::kBlossom);
  EXPECT_EQ(found[0].rhs, 10);
  ASSERT_EQ(found[0].sets.size(), 4U);
  EXPECT_EQ(found[0].sets[0], (std::vector<int32_t>{0, 1, 2}));
  // The handle's boundary is 1 + 1 + 1 = 3. Each tooth has two cities of degree 2 joined by a pair
  // at 1, so its boundary is 4 - 2 = 2, and 3 + 3 * 2 = 9.
  EXPECT_DOUBLE_EQ(cut_value(found[0], 6, two_triangles()), 9);
}

TEST(CutSeparation, EachComponentOfADisconnectedPoint) {
  // Two squares at 1 and a triangle at 1: the squares' cuts, the largest
  // part's left out as the others' together.
  std::vector<SupportPair> point;
  // Cities 0 to 3 and 4 to 7. The squares tie as the largest part, and the expected cuts show that
  // the first of them is the one left out.
  for (int32_t base : {0, 4}) {
    for (int32_t k = 0; k < 4; ++k) {
      point.push_back({base + k, base + (k + 1) % 4, 1});
    }
  }
  point.push_back({8, 9, 1});
  point.push_back({9, 10, 1});
  point.push_back({8, 10, 1});
  const std::vector<Cut> cuts = violated_subtours(11, point, no_limit());
  ASSERT_EQ(cuts.size(), 2U);
  EXPECT_EQ(cuts[0].sets[0], (std::vector<int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(cuts[1].sets[0], (std::vector<int32_t>{8, 9, 10}));
}

// Instances of each kind: random distances from 0 to 999, cities in the
// plane, and gerador's.
struct Instance {
  // Just one of the two vectors is filled, and which one decides whether the distances are read as
  // words or as bytes. Distances is handed a pointer into it, so keep the Instance alive while its
  // distances are in use.
  std::vector<int32_t> words;
  std::vector<uint8_t> bytes;
  Distances distances() const {
    // Solves m = n(n - 1)/2 for n, where m is the size less the one extra entry. For n = 5 the
    // size is 11, m is 10, and (1 + sqrt(81))/2 = 5. Rounding to the nearest takes up the error of
    // the square root.
    const int32_t n = static_cast<int32_t>(std::lround(
        (1 + std::sqrt(
                 1 + 8.0 * double(std::max(words.size(), bytes.size()) - 1))) /
        2));
    return words.empty() ? Distances(n, bytes.data())
                         : Distances(n, words.data());
  }
};

std::vector<Instance> instances_of(int32_t n, uint64_t seed) {
  return {{random_triangle(n, seed, 1000), {}},
          {plane_triangle(n, seed), {}},
          {{}, instance_triangle(n, uint32_t(seed))}};
}

// The shortest tour that holds the pair (0, 1) and leaves out (0, 2).
int64_t oracle_with_holds(const Distances& distances) {
  // Stays at INT64_MAX where no tour qualifies, as with three cities, whose one tour holds both
  // pairs. Any bound would pass against that, so the callers use five cities or more.
  int64_t best = INT64_MAX;
  for (const std::vector<int32_t>& tour : every_tour(distances.n())) {
    bool has_01 = false;
    bool has_02 = false;
    for (size_t k = 0; k < tour.size(); ++k) {
      // A tour may walk a pair either way, so its ends are put in order before they are compared.
      const int32_t a = std::min(tour[k], tour[(k + 1) % tour.size()]);
      const int32_t b = std::max(tour[k], tour[(k + 1) % tour.size()]);
      has_01 = has_01 || (a == 0 && b == 1);
      has_02 = has_02 || (a == 0 && b == 2);
    }
    if (has_01 && !has_02) {
      best = std::min(best, tour_length(distances, tour));
    }
  }
  return best;
}

// Any duals give a valid lower bound, good or bad, as long as every pair is priced and cut duals
// below 0 count as 0. Random duals therefore test the arithmetic and its rounding without a
// solver. The bound may be very weak here; it may only not exceed the optimum.
TEST(LpBound, NeverAboveTheOptimumWhateverTheDuals) {
  for (int32_t n : {5, 7, 8}) {
    for (uint64_t seed = 0; seed < 40; ++seed) {
      for (const Instance& instance : instances_of(n, seed)) {
        const Distances distances = instance.distances();
        SCOPED_TRACE("n " + std::to_string(n) + " seed " +
                     std::to_string(seed));
        uint64_t state = seed * 7919 + uint64_t(n);
        // From -most to most in steps of a millionth of it: a draw of 0 gives -most, 1000000 gives
        // 0 and 2000000 gives most.
        auto uniform = [&state](double most) {
          return (double(splitmix_next(&state) % 2000001) / 1000000 - 1) * most;
        };
        // Subtours of random sets, and a blossom where there are six cities.
        std::vector<Cut> cuts;
        for (int k = 0; k < 4; ++k) {
          Cut cut;
          cut.sets.resize(1);
          for (int32_t city = 0; city < n; ++city) {
            if (splitmix_next(&state) % 2) {
              cut.sets[0].push_back(city);
            }
          }
          // The empty set and the set of all cities are crossed by no tour, so a subtour cut on
          // them would be false and the bound could rightly pass the optimum.
          if (!cut.sets[0].empty() && int32_t(cut.sets[0].size()) < n) {
            cuts.push_back(cut);
          }
        }
        if (n >= 6) {
          cuts.push_back(
              {CutKind::kBlossom, {{0, 1, 2}, {0, 3}, {1, 4}, {2, 5}}, 10});
        }
        std::vector<double> degree;
        for (int32_t city = 0; city < n; ++city) {
          degree.push_back(uniform(600));
        }
        std::vector<double> cut_duals;
        for (size_t k = 0; k < cuts.size(); ++k) {
          cut_duals.push_back(uniform(300));  // below 0 taken as 0
        }
        // Some pairs in the programme, the rest priced: every term counts.
        std::vector<std::vector<ListedPair>> listed(static_cast<size_t>(n));
        // Numbers the listed pairs from 0 without gaps, and ends as their count, which the pricing
        // is given too.
        int32_t columns = 0;
        for (int32_t i = 0; i < n; ++i) {
          for (int32_t j = i + 1; j < n; ++j) {
            if (splitmix_next(&state) % 3 == 0) {
              listed[size_t(i)].push_back({j, columns++, PairHold::kFree});
            }
          }
        }
        const FixedDuals duals = fixed_duals(degree, cut_duals);
        EXPECT_LE(
            price_every_pair(distances, cuts, duals, listed, columns, 0).bound,
            oracle_optimum(distances));
        // Holding (0, 1) at 1 and (0, 2) at 0 bounds the tours that do.
        listed[0] = {{1, columns, PairHold::kAtOne},
                     {2, columns + 1, PairHold::kAtZero}};
        // The new list replaces all that city 0 had. The numbers of its old pairs stay unused, and
        // columns + 2 is one past the highest number now listed. The oracle must keep to the same
        // two holds, since this bound may exceed the optimum over all tours.
        EXPECT_LE(
            price_every_pair(distances, cuts, duals, listed, columns + 2, 0)
                .bound,
            oracle_with_holds(distances));
      }
    }
  }
}

// The subtour programme over every pair of up to 9 cities, each set of
// two cities or more that leaves out city 0 and two others given its row.
struct SubtourProgramme {
  // The three parts share their order: cuts[k] is row n + k, after the n degree rows, and pairs[c]
  // is column c. The test relies on this to read the values and duals back.
  LinearProgram lp;
  std::vector<Cut> cuts;
  std::vector<std::pair<int32_t, int32_t>> pairs;
};

void build(const Distances& distances, SubtourProgramme* programme) {
  const int32_t n = distances.n();
  std::vector<LpRow> rows(static_cast<size_t>(n), LpRow{2, 2, {}});
  // Bit city - 1 stands for the city, so city 0 is in no set. Nothing is lost, as a set and the
  // rest of the cities have the same boundary. For n = 6, sets of 2 or 3 out of 5 cities give 10 +
  // 10 = 20 rows.
  for (uint32_t set = 1; set < (1U << (n - 1)); ++set) {
    const int size = __builtin_popcount(set);
    if (size >= 2 && size <= n - 3) {
      Cut cut;
      cut.sets.resize(1);
      for (int32_t city = 1; city < n; ++city) {
        if (set & (1U << (city - 1))) {
          cut.sets[0].push_back(city);
        }
      }
      programme->cuts.push_back(cut);
      rows.push_back(LpRow{2, 1e30, {}});
    }
  }
  // The rows go in first and empty; the columns bring the coefficients and refer to the rows by
  // index.
  programme->lp.add_rows(rows);
  std::vector<LpColumn> columns;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      LpColumn column;
      column.cost = double(distances.at(i, j));
      column.entries = {{i, 1}, {j, 1}};
      for (size_t k = 0; k < programme->cuts.size(); ++k) {
        const auto& set = programme->cuts[k].sets[0];
        const bool in_i = std::count(set.begin(), set.end(), i) > 0;
        const bool in_j = std::count(set.begin(), set.end(), j) > 0;
        // A pair counts in a set's row only if it crosses the boundary, with one end inside and
        // one outside.
        if (in_i != in_j) {
          column.entries.emplace_back(n + int32_t(k), 1);
        }
      }
      columns.push_back(column);
      programme->pairs.emplace_back(i, j);
    }
  }
  programme->lp.add_columns(columns);
}

// Solved to its optimum, the programme has duals whose bound equals its value, so here the bound
// must be tight as well as valid. This catches a pricing that is merely too cautious, which the
// random duals above would let through.
TEST(LpBound, TheSubtourProgrammesDualsProveItsValueAndNoMore) {
  ASSERT_TRUE(LinearProgram::available()) << "this build lacks Clp";
  int64_t below = 0;
  for (int32_t n : {6, 8, 9}) {
    for (uint64_t seed = 0; seed < 30; ++seed) {
      for (const Instance& instance : instances_of(n, seed)) {
        const Distances distances = instance.distances();
        SCOPED_TRACE("n " + std::to_string(n) + " seed " +
                     std::to_string(seed));
        SubtourProgramme programme;
        build(distances, &programme);
        int64_t iterations = 0;
        ASSERT_EQ(programme.lp.solve(100000, &iterations), LpStatus::kOptimal);
        const std::vector<double> values = programme.lp.values();
        double value = 0;
        for (size_t c = 0; c < values.size(); ++c) {
          value += values[c] * double(distances.at(programme.pairs[c].first,
                                                   programme.pairs[c].second));
        }
        std::vector<double> duals = programme.lp.duals();
        // The duals come in row order: the first n belong to the cities, the rest to the cuts in
        // the order of programme.cuts.
        const std::vector<double> degree(duals.begin(), duals.begin() + n);
        std::vector<double> cut_duals(duals.begin() + n, duals.end());
        // The bound is the programme's value, rounded up, whichever pairs
        // the programme is said to hold: priced, every one counts.
        std::vector<std::vector<ListedPair>> none(static_cast<size_t>(n));
        const int64_t bound =
            price_every_pair(distances, programme.cuts,
                             fixed_duals(degree, cut_duals), none, 0, 0)
                .bound;
        const int64_t optimum = oracle_optimum(distances);
        // Tour lengths are whole, so a bound may be rounded up. The 1e-6 takes off the solver's
        // error first: a value of 2500.0000001 must give 2500, not 2501.
        EXPECT_EQ(bound, int64_t(std::ceil(value - 1e-6)));
        EXPECT_LE(bound, optimum);
        below += bound < optimum;
        // Duals moved at random still bound every tour.
        uint64_t state = seed;
        // Moves each dual by a whole number from -10 to 10, after the exact bound has been
        // checked. Some cut duals may fall below 0 and then count as 0.
        for (double& dual : cut_duals) {
          dual += double(splitmix_next(&state) % 21) - 10;
        }
        std::vector<double> moved = degree;
        for (double& dual : moved) {
          dual += double(splitmix_next(&state) % 21) - 10;
        }
        EXPECT_LE(price_every_pair(distances, programme.cuts,
                                   fixed_duals(moved, cut_duals), none, 0, 0)
                      .bound,
                  optimum);
      }
    }
  }
  // Some instances need more than subtours, so the table sees both.
  EXPECT_GT(below, 0);
}

// Integer division drops the fraction toward 0, which already rounds a negative number up but a
// positive one down. The cases therefore stand on and beside a multiple of the scale on both sides
// of 0: one above it gives 2, one below its negative gives -1.
TEST(LpBound, RoundsTheScaledBoundUp) {
  const struct {
    Int128 scaled;
    int64_t bound;
  } cases[] = {{0, 0},
               {1, 1},
               {kDualScale, 1},
               {kDualScale + 1, 2},
               {-1, 0},
               {-kDualScale, -1},
               {-kDualScale - 1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ceil_scaled(c.scaled), c.bound);
  }
}

TEST(BranchAndCut, ProvesTheOracleOptimumFromAPoorTour) {
  ASSERT_TRUE(have_cutting_planes()) << "this build lacks Clp";
  for (int32_t n : {12, 14}) {
    for (uint64_t seed = 0; seed < 8; ++seed) {
      for (const Instance& instance : instances_of(n, seed)) {
        const Distances distances = instance.distances();
        SCOPED_TRACE("n " + std::to_string(n) + " seed " +
                     std::to_string(seed));
        // Each city's two next cities in order: the pricing brings in the
        // rest.
        std::vector<std::vector<int32_t>> pairs(static_cast<size_t>(n));
        // Offsets 2 and 3 leave out the steps of the starting tour itself, from i to i + 1: with n
        // = 12, city 0 lists 2 and 3 but neither 1 nor 11.
        for (int32_t i = 0; i < n; ++i) {
          pairs[size_t(i)] = {(i + 2) % n, (i + 3) % n};
        }
        std::vector<int32_t> tour(static_cast<size_t>(n));
        std::iota(tour.begin(), tour.end(), 0);
        // The search takes length and tour as its start and overwrites them with the best it
        // finds, so the checks below read the result from them and not the start.
        int64_t length = tour_length(distances, tour);
        // No local search: the tours come from the programme alone.
        const CutSearch search = branch_and_cut(
            distances, pairs, std::numeric_limits<int64_t>::min(), no_limit(),
            [](int64_t) {}, [](const auto&, int64_t*, std::vector<int32_t>*) {},
            &length, &tour);
        EXPECT_TRUE(search.proven);
        EXPECT_EQ(search.bound, length);
        EXPECT_EQ(length, oracle_optimum(distances));
        // The length and the tour come back separately, so the tour is checked to visit each city
        // and to have the length claimed.
        EXPECT_TRUE(is_tour(tour, n));
        EXPECT_EQ(tour_length(distances, tour), length);
      }
    }
  }
}

TEST(FindOptimalTour, ProvesCitiesInThePlaneByTheLp) {
  ASSERT_TRUE(have_cutting_planes()) << "this build lacks Clp";
  int by_the_lp = 0;
  for (int32_t n : {17, 18}) {
    for (uint64_t seed = 0; seed < 6; ++seed) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      const std::vector<int32_t> triangle = plane_triangle(n, seed);
      const Distances distances(n, triangle.data());
      const OptimalTour found = find_optimal_tour(distances, SearchOptions());
      ASSERT_EQ(found.outcome, OptimalOutcome::kFound);
      EXPECT_EQ(found.length, oracle_optimum(distances)) << found.why;
      // A search may be settled by other means before the programme is needed, so the test asks
      // only that some of the twelve runs name it. The phrase is the opening of cut_search_text's
      // line; if that wording changes, this count falls to 0.
      by_the_lp += found.why.find("the LP with") != std::string::npos;
      // A second run under the default options, which set no time limit, must give the same tour
      // and not just one of equal length.
      EXPECT_EQ(find_optimal_tour(distances, SearchOptions()).tour, found.tour);
    }
  }
  EXPECT_GT(by_the_lp, 0);
}

// One node and several are both tried, as the noun changes with the count. The whole line is
// compared, so any change of wording shows here.
TEST(CutSearchText, CountsEachKindAndTheNodes) {
  CutSearch search;
  search.subtours = 41;
  search.blossoms = 3;
  search.nodes = 1;
  EXPECT_EQ(cut_search_text(search),
            "the LP with 41 subtour and 3 blossom cuts, 1 branch node");
  search.nodes = 5;
  EXPECT_EQ(cut_search_text(search),
            "the LP with 41 subtour and 3 blossom cuts, 5 branch nodes");
}

}  // namespace
}  // namespace gerador

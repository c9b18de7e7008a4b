/*
 * Lower bounds on tour length are computed here by methods of rising cost, along with an exact
 * optimum for small instances and the text that reports a bound and its gap. best_lower_bound ties
 * them together: it tries the cheap sums over pairs first, then subgradient ascent on 1-trees, and
 * stops early once the bound reaches the length its caller calls enough. Penalties, bound and
 * 1-tree count pass from one ascent phase to the next in an Ascent, and the caller's WorkBudget is
 * shared by the phases. The text functions at the end read the finished LowerBound, whose proof
 * kind says which of its fields matter.
 */
#include "tour_bound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "one_tree.h"

namespace gerador {
namespace {

// Marks a distance not yet known. It is the largest int64_t, so anything added to it overflows:
// code that sums must first rule it out.
constexpr int64_t kNoDistance = std::numeric_limits<int64_t>::max();

// Volgenant and Jonker's first step, as a share of the first 1-tree's
// mean pair.
constexpr double kFirstStepShare = 0.01;

// Pair-cost work that the default number of 1-trees may take: each 1-tree
// costs n^2 of them.
constexpr double kDefaultBoundWork = 1e9;
// The count falls as n^2 grows: 1000 cities still get 1000 1-trees, 2000 cities get 250, and from
// 10000 cities on the floor of 10 holds.
constexpr int kMostDefaultIterations = 1000;
constexpr int kLeastDefaultIterations = 10;

// Toward a tour, Volgenant and Jonker's schedule takes this share of the
// default 1-trees, and at least the least: its long first steps give
// Polyak's steps, sized by the gap to the tour, a start from which they
// close the last units in a few hundred 1-trees, where a long schedule
// would take thousands.
constexpr int kAscentScheduleShare = 16;
// At the default of 1000 1-trees the schedule takes 1000 / 16 = 62; once the default is below 176
// this floor decides.
constexpr int kLeastAscentSchedule = 10;

constexpr double kPercent = 100;
// Decimals of a gap in percent: at least these, at most enough for the
// least gap there can be, 1 in 2^62.
constexpr int kLeastDecimals = 2;
constexpr int kMostDecimals = 20;

}  // namespace

// One pass over the city's row, holding the two least distances seen. It needs at least three
// cities: with fewer, a city has no second pair and kNoDistance would stay in the sum.
int64_t two_cheapest_pairs(const Distances& distances, int32_t i) {
  int64_t cheapest = kNoDistance;
  int64_t second = kNoDistance;
  for (int32_t j = 0; j < distances.n(); ++j) {
    if (j != i) {
      keep_two_least(int64_t{distances.at(i, j)}, &cheapest, &second);
    }
  }
  return cheapest + second;
}

// With `least` the least distance of the whole instance this is never negative. Pairs of 10 and 13
// over a least of 10 give a need of 3.
int64_t city_need(const Distances& distances, int32_t i, int64_t least) {
  return two_cheapest_pairs(distances, i) - 2 * least;
}

// Looks at each unordered pair once, so it relies on distances being the same both ways. Without
// any pair it gives 0, not kNoDistance, since callers multiply the result by n.
int64_t least_distance(const Distances& distances) {
  const int32_t n = distances.n();
  if (n < 2) {
    return 0;
  }
  int64_t least = kNoDistance;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      least = std::min(least, distances.at(i, j));
    }
  }
  return least;
}

int64_t least_distance_bound(const Distances& distances) {
  return least_distance(distances) * distances.n();
}

// A tour uses two pairs at each city, so it costs each city at least its two cheapest. Summed over
// the cities, each step of the tour is counted from both its ends, hence the halving.
int64_t two_cheapest_bound(const Distances& distances) {
  const int32_t n = distances.n();
  int64_t twice = 0;
  for (int32_t i = 0; i < n; ++i) {
    twice += two_cheapest_pairs(distances, i);
  }
  return two_cheapest_sum_bound(twice);
}

// Tour lengths are whole numbers, so half of an odd sum may be rounded up: 41 gives 21.
int64_t two_cheapest_sum_bound(int64_t sum) { return ceil_div(sum, 2); }

// Starts from n steps of the least distance and asks how much more a tour must pay to meet the
// cities' needs. A step's excess counts toward the need at both its ends, so a pair between two
// needy cities can pay for both at once. With needs 3 and 5 and a joining pair of excess 4, using
// it costs 4 and leaves 0 + 1, so 5 in all instead of 8.
int64_t cheapest_cover_bound(const Distances& distances) {
  const int32_t n = distances.n();
  const int64_t least = least_distance(distances);
  // Each city's need: its two cheapest pairs' excess over the least.
  std::vector<int32_t> needy;
  std::vector<int64_t> need;
  int64_t needs = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t its_need = city_need(distances, i, least);
    if (its_need > 0) {
      needy.push_back(i);
      need.push_back(its_need);
      needs += its_need;
    }
  }
  // The pairs that may serve two needy cities for less than their needs.
  struct Serving {
    size_t a;  // the cities, as places in `needy`
    size_t b;
    int64_t excess;
  };
  std::vector<Serving> serving;
  for (size_t a = 0; a < needy.size(); ++a) {
    for (size_t b = a + 1; b < needy.size(); ++b) {
      const int64_t excess = distances.at(needy[a], needy[b]) - least;
      // A pair with no excess serves no need, and one that costs as much as both needs together
      // saves nothing over serving them apart, so neither can lower the minimum.
      if (excess > 0 && excess < need[a] + need[b]) {
        // The sets to try double with each pair, so past the limit a weaker bound is returned: a
        // step serves at most two cities, so the excess is at least half the needs. The limit must
        // also stay below 32, or the shift that counts the sets in a uint32_t breaks.
        if (serving.size() == size_t{kMostCoverPairs}) {
          return least * n + ceil_div(needs, 2);
        }
        serving.push_back({a, b, excess});
      }
    }
  }
  // Every set of those pairs; cities that none of them touches keep their
  // whole need, which `needs` holds.
  std::vector<int64_t> served(needy.size(), 0);
  // This is the empty set's value, with each need paid by steps that serve one city, which is why
  // the loop starts at set 1.
  int64_t least_excess = needs;
  for (uint32_t set = 1; set < (uint32_t{1} << serving.size()); ++set) {
    int64_t excess = 0;
    for (size_t k = 0; k < serving.size(); ++k) {
      if (set >> k & 1) {
        excess += serving[k].excess;
        served[serving[k].a] += serving[k].excess;
        served[serving[k].b] += serving[k].excess;
      }
    }
    int64_t left = needs;
    for (size_t k = 0; k < serving.size(); ++k) {
      for (const size_t city : {serving[k].a, serving[k].b}) {
        if (served[city] > 0) {
          // Excess beyond a city's need is wasted, so the credit is capped at the need.
          left -= std::min(served[city], need[city]);
          // Clearing the entry does two jobs: a city shared by several chosen pairs is credited
          // once, with their sum, and the array is all zero again for the next set.
          served[city] = 0;
        }
      }
    }
    least_excess = std::min(least_excess, excess + left);
  }
  return least * n + least_excess;
}

// Runs the ascent from zero penalties, over 1-trees built from all pairs. When the budget allows
// not even one 1-tree, the result's bound stays unset, so callers must test it before reading it.
HeldKarpResult held_karp_bound(const Distances& distances, int iterations,
                               int64_t enough, WorkBudget* budget) {
  AscentPlan plan;
  plan.rule = StepRule::kVolgenantJonker;
  plan.target = enough;
  plan.most_trees = iterations;
  plan.first_share = kFirstStepShare;
  AscentState state;
  state.penalty.assign(size_t(distances.n()), 0);
  OneTree tree;
  const AscentEnd end = subgradient_ascent(
      dense_least_tree(distances, budget, &tree), plan, &state);
  HeldKarpResult result;
  result.iterations = state.trees;
  result.penalty = state.penalty;
  if (state.trees > 0) {
    // Costs in the ascent are scaled by kPenaltyScale. Rounding up after dividing keeps the bound
    // valid because tours have whole lengths.
    result.bound = ceil_div(state.best_cost, kPenaltyScale);
  }
  if (end == AscentEnd::kTour) {
    // The tree source writes into `tree`, so after an end at kTour it still holds the 1-tree that
    // is a tour.
    result.tour = one_tree_tour(tree);
  }
  return result;
}

// Dynamic programming over sets of cities, with city 0 fixed as the start. Time grows as 2^n * n^2
// and memory as 2^n * n, so it is only for small n. Up to three cities there is a single cyclic
// order, returned as it stands.
std::vector<int32_t> exact_optimum(const Distances& distances) {
  const int32_t n = distances.n();
  if (n <= 3) {
    std::vector<int32_t> tour(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      tour[size_t(i)] = i;
    }
    return tour;
  }
  // shortest[set][end]: the shortest path from city 0 through the cities of
  // `set` (bit c-1 for city c), ending at `end`, a city of the set.
  const int32_t others = n - 1;
  const size_t sets = size_t{1} << others;
  // Both tables are flat, with a row of `others` entries for each set. With 4 cities, the set of
  // cities 2 and 3 is 6, and its path ending at city 3 is at 6 * 3 + 2 = 20.
  std::vector<int64_t> shortest(sets * size_t(others), kNoDistance);
  std::vector<int8_t> before(sets * size_t(others), -1);
  // Paths of one step from city 0. Their `before` stays -1, which later ends the walk back.
  for (int32_t c = 0; c < others; ++c) {
    shortest[(size_t{1} << c) * size_t(others) + size_t(c)] =
        distances.at(0, c + 1);
  }
  // Adding a city always gives a larger set number, so counting upward means a set's entries are
  // final by the time they are extended.
  for (size_t set = 1; set < sets; ++set) {
    for (int32_t end = 0; end < others; ++end) {
      const int64_t here = shortest[set * size_t(others) + size_t(end)];
      // Skipping entries without a path also keeps kNoDistance out of the sum below.
      if (!(set >> end & 1) || here == kNoDistance) {
        continue;
      }
      for (int32_t next = 0; next < others; ++next) {
        if (set >> next & 1) {
          continue;
        }
        const size_t to =
            (set | size_t{1} << next) * size_t(others) + size_t(next);
        const int64_t through = here + distances.at(end + 1, next + 1);
        if (through < shortest[to]) {
          shortest[to] = through;
          before[to] = static_cast<int8_t>(end);
        }
      }
    }
  }
  const size_t all = sets - 1;
  int32_t end = 0;
  int64_t best = kNoDistance;
  for (int32_t c = 0; c < others; ++c) {
    const int64_t closed =
        shortest[all * size_t(others) + size_t(c)] + distances.at(c + 1, 0);
    if (closed < best) {
      best = closed;
      end = c;
    }
  }
  std::vector<int32_t> tour;
  size_t set = all;
  // Walks back from the best last city. The predecessor must be read before the city is taken out
  // of `set`, since the entry is indexed by the set that still holds it. The cities come out last
  // first, hence the reversal once city 0 is added.
  for (int32_t c = end; c >= 0;) {
    tour.push_back(c + 1);
    const int32_t previous = before[set * size_t(others) + size_t(c)];
    set &= ~(size_t{1} << c);
    c = previous;
  }
  tour.push_back(0);
  std::reverse(tour.begin(), tour.end());
  return tour;
}

// Two phases: a short Volgenant-Jonker schedule finds workable penalties, then ascend continues
// from that same state toward `target`.
Ascent held_karp_toward(const Distances& distances, int64_t target,
                        WorkBudget* budget) {
  const HeldKarpResult schedule = held_karp_bound(
      distances,
      std::max(kLeastAscentSchedule,
               default_bound_iterations(distances.n()) / kAscentScheduleShare),
      target, budget);
  Ascent ascent{schedule.penalty, schedule.bound, schedule.iterations,
                schedule.tour};
  ascend(distances, target, budget, &ascent);
  return ascent;
}

// The lower limit of 1.0 on the work per tree avoids a division by zero at n = 0.
int default_bound_iterations(int32_t n) {
  const double per_tree = static_cast<double>(n) * n;
  const double fits = kDefaultBoundWork / std::max(per_tree, 1.0);
  return static_cast<int>(std::clamp(fits, double{kLeastDefaultIterations},
                                     double{kMostDefaultIterations}));
}

// A later method replaces the value only when it is strictly higher, so on a tie the cheaper proof
// is kept. Up to kMostCitiesSolvedExactly cities the optimum itself is returned, whatever
// `iterations` and `enough` say. `budget` must point to a budget wherever the 1-tree phase can be
// reached.
LowerBound best_lower_bound(const Distances& distances, int iterations,
                            int64_t enough, WorkBudget* budget) {
  const int32_t n = distances.n();
  const DistanceSource* source = distances.source();
  LowerBound bound;
  bound.least = source != nullptr && n > kMostCitiesSolvedExactly
                    ? source->least_possible()
                    : least_distance(distances);
  if (n <= 3) {
    bound.value = tour_length(distances, exact_optimum(distances));
    bound.proof = BoundProof::kOnlyTour;
    return bound;
  }
  if (n <= kMostCitiesSolvedExactly) {
    bound.value = tour_length(distances, exact_optimum(distances));
    bound.proof = BoundProof::kExact;
    return bound;
  }
  bound.value = bound.least * n;
  bound.proof = BoundProof::kLeastDistance;
  // Distances computed on demand are too many to look at each: the
  // bounds below look at every pair, many times over.
  if (bound.value >= enough || source != nullptr) {
    return bound;
  }
  const int64_t two_cheapest = two_cheapest_bound(distances);
  if (two_cheapest > bound.value) {
    bound.value = two_cheapest;
    bound.proof = BoundProof::kTwoCheapest;
  }
  const int64_t cover = cheapest_cover_bound(distances);
  if (cover > bound.value) {
    bound.value = cover;
    bound.proof = BoundProof::kCheapestCover;
  }
  // Zero or fewer iterations asks for the bounds from pair sums alone.
  if (bound.value >= enough || iterations <= 0) {
    return bound;
  }
  const HeldKarpResult held_karp =
      held_karp_bound(distances, iterations, enough, budget);
  Ascent ascent{held_karp.penalty, held_karp.bound, held_karp.iterations,
                held_karp.tour};
  // A second ascent is worth its work only when the first ended without a tour and within
  // kAscentReach of `enough`.
  if (ascent.tour.empty() && ascent.bound && *ascent.bound < enough &&
      enough - *ascent.bound <= kAscentReach) {
    const int spent = ascent.iterations;
    Ascent longer = held_karp_toward(distances, enough, budget);
    // The second ascent starts afresh and may end lower, so it is taken only for a higher bound or
    // a tour.
    if ((longer.bound && *longer.bound > *ascent.bound) ||
        !longer.tour.empty()) {
      ascent = std::move(longer);
    }
    ascent.iterations += spent;
  }
  if (ascent.bound && *ascent.bound > bound.value) {
    bound.value = *ascent.bound;
    bound.proof =
        ascent.tour.empty() ? BoundProof::kHeldKarp : BoundProof::kHeldKarpTour;
    bound.iterations = ascent.iterations;
    bound.effort = budget->used();
    bound.tour = ascent.tour;
  }
  return bound;
}

std::string percent_text(double percent) {
  // to_chars, as printf's "%.*f" but in no locale: a Python caller's
  // de_DE would write "0,00", which no longer reads as zero.
  char text[400];
  // Adds decimals until a positive gap no longer prints as zero: 0.0004 passes through 0.00 and
  // 0.000 and is returned as 0.0004. Zero and negative values return at two decimals, and the
  // buffer has room for the longest double in fixed notation with 20 decimals.
  for (int decimals = kLeastDecimals;; ++decimals) {
    const std::to_chars_result written = std::to_chars(
        text, text + sizeof text, percent, std::chars_format::fixed, decimals);
    const std::string fixed(text, written.ptr);
    const bool reads_as_zero =
        fixed.find_first_not_of("0.") == std::string::npos;
    if (percent <= 0 || !reads_as_zero || decimals == kMostDecimals) {
      return fixed;
    }
  }
}

// Divides by the bound, so it must not be zero; gap_percent checks that first.
double gap_percent_value(int64_t length, int64_t bound) {
  return kPercent * static_cast<double>(length - bound) /
         static_cast<double>(bound);
}

// A share of a bound of zero or less has no meaning, so the text is then empty, unless the length
// equals the bound and the gap is plainly none.
std::string gap_percent(int64_t length, int64_t bound) {
  if (bound <= 0) {
    return length == bound ? "0.00" : "";
  }
  return percent_text(gap_percent_value(length, bound));
}

// Length 103 over bound 100 reads "3 above the bound 100 (3.00%)"; the parentheses are dropped
// where there is no percentage.
std::string gap_text(int64_t length, int64_t bound) {
  const std::string percent = gap_percent(length, bound);
  return std::to_string(length - bound) + " above the bound " +
         std::to_string(bound) + (percent.empty() ? "" : " (" + percent + "%)");
}

// The iteration count and effort appear only for the Held-Karp proofs, the ones for which
// best_lower_bound fills them in.
std::string proof_text(const LowerBound& bound) {
  switch (bound.proof) {
    case BoundProof::kOnlyTour:
      return kOnlyTourProof;
    case BoundProof::kExact:
      return kExactProof;
    case BoundProof::kLeastDistance:
      return "every distance is at least " + std::to_string(bound.least);
    case BoundProof::kTwoCheapest:
      return "each city's two cheapest pairs";
    case BoundProof::kCheapestCover:
      return "each city's two cheapest pairs, and the pairs that could "
             "serve two cities short of them";
    case BoundProof::kHeldKarpTour:
      return "Held-Karp, " + std::to_string(bound.iterations) +
             " 1-trees, the last one a tour, effort " +
             std::to_string(bound.effort);
    case BoundProof::kHeldKarp:
      return "Held-Karp, " + std::to_string(bound.iterations) +
             " 1-trees, effort " + std::to_string(bound.effort);
    case BoundProof::kSearch:
      // The search's own account, which bound_below_tour stores when find_optimal_tour proves an
      // optimum above the bound.
      return "the optimum, by " + bound.search_proof;
  }
  return "";
}

}  // namespace gerador

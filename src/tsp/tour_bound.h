// Lower bounds on the length of every tour of an instance, each a proof:
// no tour is shorter. Integer arithmetic throughout, so that rounding can
// never lift a bound above the optimum.
#ifndef GERADOR_TOUR_BOUND_H_
#define GERADOR_TOUR_BOUND_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "distances.h"
#include "one_tree.h"
#include "work_budget.h"

namespace gerador {

// The most cities whose optimum exact_optimum finds by going through every
// subset of them.
constexpr int32_t kMostCitiesSolvedExactly = 16;

// The least distance between two different cities; 0 below two cities.
int64_t least_distance(const Distances& distances);

// Keeps d among the two least values seen: *least <= *second.
template <typename Value>
inline void keep_two_least(Value d, Value* least, Value* second) {
  if (d < *second) {
    if (d < *least) {
      *second = *least;
      *least = d;
    } else {
      *second = d;
    }
  }
}

// City i's two cheapest pairs, added up. Needs two cities.
int64_t two_cheapest_pairs(const Distances& distances, int32_t i);

// City i's need: what its two cheapest pairs exceed twice the least
// distance, `least`, by. A tour's two steps at i spend at least that much
// above the least. Needs two cities.
int64_t city_need(const Distances& distances, int32_t i, int64_t least);

// How the smallest instances are proven, in words.
constexpr char kOnlyTourProof[] = "the only tour there is";
constexpr char kExactProof[] =
    "the shortest of every tour, by dynamic programming";

// Every tour takes n steps, none shorter than the least distance.
int64_t least_distance_bound(const Distances& distances);

// Every city is left by one step and reached by another, so a tour is at
// least half the sum, over the cities, of each one's two cheapest pairs.
// Rounded up. Needs at least three cities.
int64_t two_cheapest_bound(const Distances& distances);

// The same bound from the sum, over the cities, of each one's two cheapest
// pairs: every tour leaves and reaches each city by two pairs, and counts
// each pair for both its cities, so it is at least half the sum.
int64_t two_cheapest_sum_bound(int64_t sum);

// The most pairs between needy cities that cheapest_cover_bound weighs:
// it tries every set of them.
constexpr int kMostCoverPairs = 18;

// A tour is n times the least distance long, plus its steps' excesses over
// that distance. A city whose two cheapest pairs exceed it by k in all
// needs k of excess from its two steps. A step between two needy cities
// can serve both; any other step serves one city at most, so its excess
// counts for that city alone. Hence the tour's excess is at least the
// least, over every set M of pairs between needy cities, of M's excess
// plus what M leaves of each needy city's need. A pair whose excess is at
// least its two cities' needs together never lowers that sum, so only the
// others are tried; where they are more than kMostCoverPairs, the sets
// are not searched and the bound is two_cheapest_bound's. Never below
// two_cheapest_bound. Needs at least three cities.
int64_t cheapest_cover_bound(const Distances& distances);

struct HeldKarpResult {
  // The best 1-tree's cost rounded up; none where no 1-tree was computed
  // (the budget spent before the first).
  std::optional<int64_t> bound;
  int iterations = 0;  // how many 1-trees it took
  // The last 1-tree, when it was a tour: then a shortest one, and the
  // bound its length.
  std::vector<int32_t> tour;
  std::vector<int64_t> penalty;  // those of the best 1-tree
};

// Held and Karp's bound: the least 1-tree (a spanning tree of the cities
// but city 0, and city 0's two cheapest pairs) under penalties on the
// cities, raised by subgradient ascent with Volgenant and Jonker's steps.
// Every 1-tree is computed exactly, in units of 1/1024 of a distance, so
// each one seen is a proof. Runs at most `iterations` 1-trees, fewer once
// the bound reaches `enough` (a tour's length, say) or the budget is spent.
// Needs three cities.
HeldKarpResult held_karp_bound(const Distances& distances, int iterations,
                               int64_t enough, WorkBudget* budget);

// For at most kMostCitiesSolvedExactly cities: a shortest tour, by Held and
// Karp's dynamic programme over subsets, starting at city 0.
std::vector<int32_t> exact_optimum(const Distances& distances);

// Held-Karp's bound raised toward a tour's length, `target`: Volgenant and
// Jonker's schedule of twice the default 1-trees from penalties of 0, whose
// long steps climb where Polyak's, sized by a small gap, would crawl; then
// Polyak's steps from its best penalties. Ends once the bound reaches the
// target, the steps stall, or the budget is spent. Needs three cities.
Ascent held_karp_toward(const Distances& distances, int64_t target,
                        WorkBudget* budget);

// How a bound was proven.
enum class BoundProof {
  kOnlyTour,       // below four cities every tour has the same length
  kExact,          // a shortest tour, among every one
  kLeastDistance,  // n times the least distance
  kTwoCheapest,    // each city's two cheapest pairs
  kCheapestCover,  // the needs that two cheapest pairs leave, covered
  kHeldKarp,       // a Held-Karp 1-tree
  kHeldKarpTour,   // a Held-Karp 1-tree that is a tour: the optimum
  kSearch,         // the optimum, found and proven by the search
};

struct LowerBound {
  int64_t value = 0;
  BoundProof proof = BoundProof::kOnlyTour;
  int64_t least = 0;          // the least distance
  int iterations = 0;         // the 1-trees that Held-Karp took
  int64_t effort = 0;         // the effort they took
  std::vector<int32_t> tour;  // for kHeldKarpTour, that tour
  std::string search_proof;   // for kSearch, how the search proved it
};

// A tour at most this many units above Held-Karp's bound gets the ascent
// toward its length, which usually proves it shortest or shows how far it
// is; one further off is not worth the 1-trees.
constexpr int64_t kAscentReach = 10;

// The default for `iterations` below: enough 1-trees to converge at a
// thousand cities, fewer for larger instances so that each takes seconds.
int default_bound_iterations(int32_t n);

// The best of the bounds above. Held-Karp is skipped once a simpler bound
// reaches `enough` (a known tour's length; INT64_MAX for none); where its
// `iterations` leave it a few units below `enough`, its ascent goes on
// toward it until it is reached, stalls, or the budget is spent.
LowerBound best_lower_bound(const Distances& distances, int iterations,
                            int64_t enough, WorkBudget* budget);

// A percentage with two decimals, or as many more as a value above 0 needs
// not to read as 0.
std::string percent_text(double percent);

// The gap of a length above a positive bound in percent.
double gap_percent_value(int64_t length, int64_t bound);

// The gap of a length above a bound in percent, with two decimals or as
// many more as a gap above 0 needs not to read as 0; empty where the bound
// is 0 and no percentage of it means anything.
std::string gap_percent(int64_t length, int64_t bound);

// "1 above the bound 45001 (0.0022%)": the gap in units and in percent.
std::string gap_text(int64_t length, int64_t bound);

// How the bound was proven, in words: "every distance is at least 45".
std::string proof_text(const LowerBound& bound);

}  // namespace gerador

#endif  // GERADOR_TOUR_BOUND_H_

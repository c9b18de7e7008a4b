// Tours made of the cheapest pairs, found by Posa's rotations and
// extensions of a path (as in random graphs, where such a cycle exists
// almost surely once each city has a few such pairs). Where every tour is
// known to be at least n times the least distance plus a slack, a tour
// whose steps exceed the least distance by no more than that slack in all
// is a shortest one: the bound is its proof.
#ifndef GERADOR_CHEAP_CYCLE_H_
#define GERADOR_CHEAP_CYCLE_H_

#include <cstdint>
#include <vector>

#include "distances.h"
#include "work_budget.h"

namespace gerador {

// The pairs within the slack are searched only while there are at most
// this many a city on average: beyond, they are no sparse graph to search,
// and would take memory of the size of the matrix.
constexpr int64_t kMostSlackPairsPerCity = 64;

// Looks for a tour of n * least + slack at most, every step of which is at
// least `least` long (as every pair must be). Paths grow by the cheapest
// fresh pair at their end, within what the slack leaves; when none is
// left, the end joins a city of the path and what follows it turns round
// (Posa's rotation), which the slack must also allow. Starts come from a
// fixed random source, so the same instance always gives the same tour.
// Returns true with the tour in *tour; otherwise false, with the longest
// path made in *tour, which a tour can start from, or with *tour empty
// where the pairs within the slack are more than kMostSlackPairsPerCity a
// city. Spends the budget on each neighbour looked at and each city turned
// round. Needs two cities.
bool cycle_within_slack(const Distances& distances, int64_t least,
                        int64_t slack, WorkBudget* budget,
                        std::vector<int32_t>* tour);

}  // namespace gerador

#endif  // GERADOR_CHEAP_CYCLE_H_

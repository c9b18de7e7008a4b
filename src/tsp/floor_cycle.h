// A shortest tour of an instance too large to hold, where one runs along
// its cheapest pairs: a Hamiltonian cycle of the graph of the pairs at the
// least distance, found by extending a path and rotating it (Posa), one
// probed pair at a time, without ever listing the graph. cycle_within_slack
// (cheap_cycle.h) lists its pairs first, a look at every pair, which an
// instance of a million cities cannot afford.
#ifndef GERADOR_FLOOR_CYCLE_H_
#define GERADOR_FLOOR_CYCLE_H_

#include <cstdint>
#include <vector>

#include "distances.h"
#include "work_budget.h"

namespace gerador {

// One probe of a pair computed on demand, in the budget's steps: some tens
// of nanoseconds, against a step's nanosecond or two.
constexpr int64_t kStepsPerProbe = 16;

// Looks for a cycle through all n cities, n >= 3, whose every step is
// `floor` long. Where no distance is below floor, such a cycle is n * floor
// long and no tour is shorter: it is optimal, and that is its proof.
// Probes and cities moved count in the budget; returns the cycle (cities
// from 0, city 0 first), or an empty vector where the budget ends first or
// no city is left to try. The same distances, floor and budget give the
// same cycle on every machine.
std::vector<int32_t> find_floor_cycle(const Distances& distances, int64_t floor,
                                      WorkBudget* budget);

}  // namespace gerador

#endif  // GERADOR_FLOOR_CYCLE_H_

// Short tours by local search: Lin and Kernighan's variable-depth moves
// made of 2-opt flips, Or-opt's moves of short segments, both along a few
// candidate pairs a city, and double-bridge kicks between them (chained
// Lin-Kernighan). Nothing here proves a tour shortest; it finds the tours
// that the bounds then prove.
#ifndef GERADOR_LOCAL_SEARCH_H_
#define GERADOR_LOCAL_SEARCH_H_

#include <cstdint>
#include <vector>

#include "distances.h"
#include "work_budget.h"

namespace gerador {

// Each city's candidate pairs, most promising first.
using Candidates = std::vector<std::vector<int32_t>>;

// Improves *tour (every city once) by moves along the candidates until
// none helps, then up to `kicks` times kicks it and improves it again,
// keeping the result when it is no longer. Stops early once the tour is
// `target` long or the budget is spent, which it counts in candidates
// tried and cities moved. The kicks draw from *random_state, so the same
// arguments give the same tour every run. Returns its length.
int64_t improve_tour(const Distances& distances, const Candidates& near,
                     int64_t kicks, int64_t target, WorkBudget* budget,
                     uint64_t* random_state, std::vector<int32_t>* tour);

}  // namespace gerador

#endif  // GERADOR_LOCAL_SEARCH_H_

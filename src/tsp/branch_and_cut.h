// Branch and cut on the linear programme of Dantzig, Fulkerson and
// Johnson: degree equations over a few pairs a city, subtour inequalities
// and blossoms added where the point violates them, pairs priced in from
// all n(n-1)/2 by their reduced costs, and branching on a pair at 0 or 1.
// The programme is solved in floating point; every bound it gives is
// lp_bound's, computed in integers from its duals over every pair.
#ifndef GERADOR_BRANCH_AND_CUT_H_
#define GERADOR_BRANCH_AND_CUT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "distances.h"
#include "work_budget.h"

namespace gerador {

// Whether this build has the linear programme's solver (Clp): without it
// the search proves by 1-trees alone.
bool have_cutting_planes();

// The most cities the search takes on: each pricing goes through every
// pair.
constexpr int32_t kMostCutCities = 5000;

struct CutSearch {
  bool proven = false;  // no tour is shorter than the best one
  // Every tour shorter than the best one is at least this long.
  int64_t bound = 0;
  int64_t nodes = 0;     // branch nodes whose programme was solved
  int64_t subtours = 0;  // subtour inequalities found
  int64_t blossoms = 0;  // blossoms found
  // The solver failed, or its duals could not prove what its point
  // showed, or the root's bound rose no higher than the bound it was
  // given: the search ended with budget left for other proofs.
  bool gave_up = false;
};

// Improves *tour, *length long, by a local search along each city's
// pairs in `near`.
using TourImprover =
    std::function<void(const std::vector<std::vector<int32_t>>& near,
                       int64_t* length, std::vector<int32_t>* tour)>;

// Looks for a tour shorter than *best_length, starting from the pairs in
// `pairs` (each city's list) and those of *best_tour; each tour found
// replaces *best_tour and *best_length, among them those that `improve`
// finds along the pairs of the root's point. Stops proven, or once the
// budget is spent, or, giving up, after a root whose bound is no higher
// than `known_bound`, where branching on the programme would not pay;
// calls `progress` with the nodes so far now and then. Needs three cities
// and have_cutting_planes().
CutSearch branch_and_cut(const Distances& distances,
                         const std::vector<std::vector<int32_t>>& pairs,
                         int64_t known_bound, WorkBudget* budget,
                         const std::function<void(int64_t)>& progress,
                         const TourImprover& improve, int64_t* best_length,
                         std::vector<int32_t>* best_tour);

// How the search proved its tour, for the proof line: "the LP with 41
// subtour and 3 blossom cuts, 5 branch nodes".
std::string cut_search_text(const CutSearch& search);

}  // namespace gerador

#endif  // GERADOR_BRANCH_AND_CUT_H_

// Volgenant and Jonker's branch and bound on 1-trees: what closes the gap
// between a Held-Karp bound and a tour that it leaves apart.
#ifndef GERADOR_BRANCH_AND_BOUND_H_
#define GERADOR_BRANCH_AND_BOUND_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "distances.h"
#include "one_tree.h"
#include "work_budget.h"

namespace gerador {

// The work of one 1-tree of branch and bound over `pairs` pairs, in a
// budget's steps: sorting them, E log E comparisons of two penalised costs
// each, every one about as dear as kStepsPerComparison pair costs of a
// dense 1-tree, and joining them.
int64_t branch_one_tree_steps(int64_t pairs);

struct BranchSearch {
  bool proven = false;  // no tour is shorter than the best one
  int64_t nodes = 0;    // subproblems bounded
};

// Looks for a tour shorter than *best_length among the pairs in `pairs`
// (each city's list; a pair counts when either end lists it), which must
// hold every pair of every tour shorter than *best_length. Each tour found
// replaces *best_tour and *best_length. `penalty` starts the 1-trees'
// ascent (Held-Karp's best). Stops once the budget is spent, unproven;
// calls `progress` with the nodes so far now and then.
BranchSearch branch_and_bound(const Distances& distances,
                              const std::vector<std::vector<int32_t>>& pairs,
                              const std::vector<int64_t>& penalty,
                              WorkBudget* budget,
                              const std::function<void(int64_t)>& progress,
                              int64_t* best_length,
                              std::vector<int32_t>* best_tour);

}  // namespace gerador

#endif  // GERADOR_BRANCH_AND_BOUND_H_

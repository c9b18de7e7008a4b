// Held and Karp's 1-trees: a spanning tree of the cities but city 0, and
// city 0's two cheapest pairs, under penalties on the cities. Every tour is
// a 1-tree, and the penalties add the same amount to every tour, so the
// least 1-tree's cost less twice the penalties is a lower bound on every
// tour. Costs are integers in units of 1/kPenaltyScale of a distance, so
// each bound is exact and only rounded up at the end.
#ifndef GERADOR_ONE_TREE_H_
#define GERADOR_ONE_TREE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "distances.h"
#include "work_budget.h"

namespace gerador {

// Penalties are in units of 1/kPenaltyScale of a distance: fine enough for
// small steps, and coarse enough that a 1-tree's scaled cost, n distances
// below 2^31 times 2^10, fits in 64 bits up to 2^21 cities, whose triangle
// no machine here could hold.
constexpr int64_t kPenaltyScale = 1024;

// A pair's cost in a 1-tree: its distance, scaled, and the penalties of
// its two cities. The one rule for every 1-tree of the search.
inline int64_t penalised_cost(int64_t distance, int64_t penalty_of_one,
                              int64_t penalty_of_other) {
  return distance * kPenaltyScale + penalty_of_one + penalty_of_other;
}

// x / y rounded up, for y > 0.
int64_t ceil_div(int64_t numerator, int64_t denominator);

struct OneTree {
  int64_t cost = 0;  // scaled, less twice the penalties: the bound
  // The spanning tree of cities 1 to n-1, rooted at city 1: each city's
  // parent (-1 for city 1 and city 0), and the cities in the order they
  // joined, each after its parent.
  std::vector<int32_t> parent;
  std::vector<int32_t> order;
  int32_t first = -1;   // city 0's cheapest pair
  int32_t second = -1;  // and its second cheapest
  std::vector<int> degree;
};

// The least 1-tree under the penalties (Prim's algorithm, dense, as every
// pair is an edge). Needs three cities. Costs one_tree_steps(n) of work.
void least_one_tree(const Distances& distances,
                    const std::vector<int64_t>& penalty, OneTree* tree);

// The work of one dense 1-tree, in a budget's steps: n^2 pair costs.
int64_t one_tree_steps(int32_t n);

// The cities in the order of the cycle that the n pairs make, from city 0
// toward the other city of the first pair that holds it, where the pairs
// are connected and every city is in two of them: a 1-tree whose degrees
// are all 2.
std::vector<int32_t> cycle_of_pairs(
    int32_t n, const std::vector<std::pair<int32_t, int32_t>>& pairs);

// The 1-tree's cities in the order of its cycle, when every degree is 2
// (a 1-tree is connected, so it is then one cycle); empty otherwise.
std::vector<int32_t> one_tree_tour(const OneTree& tree);

// A 1-tree as an ascent sees it: its cost, scaled and less twice the
// penalties, which is a bound, and each city's degree in it.
struct TreeUnderPenalties {
  int64_t cost = 0;
  const std::vector<int>* degree = nullptr;
};

// Computes the least 1-tree under the penalties, among the pairs its maker
// allows; false where there is none, or where the budget is spent.
using LeastTree = std::function<bool(const std::vector<int64_t>& penalty,
                                     TreeUnderPenalties* tree)>;

// The least 1-tree of every pair (least_one_tree, into *tree), each one
// spending one_tree_steps(n) of the budget.
LeastTree dense_least_tree(const Distances& distances, WorkBudget* budget,
                           OneTree* tree);

// How an ascent moves the penalties after each 1-tree: by each city's
// degree less 2, the subgradient, times a step.
enum class StepRule {
  // Volgenant and Jonker's: the step falls along a parabola from
  // first_share of the first 1-tree's mean pair to 0 at the last of
  // most_trees, in a direction that keeps part of the last one.
  kVolgenantJonker,
  // Polyak's: first_share of the gap to the target over the gradient's
  // square, at least one unit; the share halves, back at the best
  // penalties, after `patience` 1-trees without a better one, and the
  // ascent ends below last_share or at a step below least_step.
  kPolyak,
};

struct AscentPlan {
  StepRule rule = StepRule::kPolyak;
  int64_t target = INT64_MAX;  // a tour's length; Polyak's steps need one
  int most_trees = INT32_MAX;
  double first_share = 1;
  int patience = 1;
  double last_share = 0;
  double least_step = 0;
  bool back_to_best = true;
};

enum class AscentEnd {
  kTour,    // the last 1-tree is a tour: a shortest among its pairs
  kTarget,  // the bound reached the target: no shorter tour there
  kNoTree,  // the maker found none, or the budget is spent
  kDone,    // the plan's 1-trees or its steps ran out
};

struct AscentState {
  // In: where the ascent starts; out: the best 1-tree's penalties, or for
  // kTour those of the tour.
  std::vector<int64_t> penalty;
  int64_t best_cost = INT64_MIN;  // the best 1-tree's cost
  int trees = 0;                  // the 1-trees computed, in all calls
};

// Held and Karp's subgradient ascent, the one loop of every ascent of the
// search: each 1-tree is a proof, its cost rounded up a bound on every tour
// of its pairs, so the ascent only chooses which 1-trees are computed.
AscentEnd subgradient_ascent(const LeastTree& least_tree,
                             const AscentPlan& plan, AscentState* state);

struct Ascent {
  std::vector<int64_t> penalty;  // the penalties of the best 1-tree seen
  // Its cost rounded up: a proof; none before a 1-tree is computed.
  std::optional<int64_t> bound;
  int iterations = 0;         // the 1-trees computed, in all calls
  std::vector<int32_t> tour;  // a 1-tree that was a tour: a shortest one
};

// Raises ascent->bound toward `target`, the length of a known tour, by
// Polyak's steps over dense 1-trees. Stops once the bound reaches the
// target, a 1-tree is a tour, the steps have shrunk to nothing, or once
// the budget is spent. Starts from ascent's penalties (all 0 when empty),
// so that a later call with a better target goes on from there.
void ascend(const Distances& distances, int64_t target, WorkBudget* budget,
            Ascent* ascent);

// For every city, its pairs in order of alpha-nearness (Helsgaun): how
// much the least 1-tree under `penalty` grows when it must hold the pair.
// A pair whose alpha lifts the bound to `limit` or more is in no tour
// shorter than `limit` and is left out; of the rest, at most `most` a
// city are kept, least alpha first (all when most is 0). So with most 0,
// every pair of every tour shorter than `limit` is in both its ends' lists.
std::vector<std::vector<int32_t>> alpha_nearest(
    const Distances& distances, const std::vector<int64_t>& penalty,
    int64_t limit, int most);

}  // namespace gerador

#endif  // GERADOR_ONE_TREE_H_

#include "branch_and_bound.h"

#include <algorithm>
#include <cmath>

#include "city_groups.h"

namespace gerador {
namespace {

// The 1-trees a subproblem's ascent takes at most: more at the root, whose
// penalties every other subproblem starts from.
constexpr int kRootAscent = 300;
constexpr int kNodeAscent = 40;
// Polyak's steps, the gap to the best tour over the gradient's square: at
// first this share of it, halved after this many 1-trees without a better
// bound; the ascent ends at a step below half a unit, which would move
// no penalty.
constexpr double kFirstStepShare = 1.0;
constexpr int kStall = 5;
constexpr double kLeastStep = 0.5;

// What a comparison in a 1-tree's sort costs, in a budget's steps.
constexpr int64_t kStepsPerComparison = 6;

enum EdgeState : int8_t { kFree, kForced, kForbidden };

struct Edge {
  int32_t u;
  int32_t v;
  int64_t distance;
};

class BranchAndBound {
 public:
  BranchAndBound(const Distances& distances,
                 const std::vector<std::vector<int32_t>>& pairs,
                 WorkBudget* budget,
                 const std::function<void(int64_t)>& progress,
                 int64_t* best_length, std::vector<int32_t>* best_tour)
      : n_(distances.n()),
        incident_(size_t(n_)),
        forced_(size_t(n_), 0),
        allowed_(size_t(n_), 0),
        groups_(n_),
        degree_(size_t(n_)),
        budget_(budget),
        progress_(progress),
        best_length_(best_length),
        best_tour_(best_tour) {
    std::vector<std::vector<int32_t>> sorted(static_cast<size_t>(n_));
    for (int32_t i = 0; i < n_; ++i) {
      for (int32_t j : pairs[size_t(i)]) {
        sorted[size_t(std::min(i, j))].push_back(std::max(i, j));
      }
    }
    for (int32_t i = 0; i < n_; ++i) {
      auto& row = sorted[size_t(i)];
      std::sort(row.begin(), row.end());
      row.erase(std::unique(row.begin(), row.end()), row.end());
      for (int32_t j : row) {
        incident_[size_t(i)].push_back(int32_t(edges_.size()));
        incident_[size_t(j)].push_back(int32_t(edges_.size()));
        edges_.push_back({i, j, distances.at(i, j)});
        ++allowed_[size_t(i)];
        ++allowed_[size_t(j)];
      }
    }
    state_.assign(edges_.size(), kFree);
  }

  BranchSearch run(std::vector<int64_t> penalty) {
    BranchSearch result;
    const bool feasible = std::all_of(allowed_.begin(), allowed_.end(),
                                      [](int32_t a) { return a >= 2; });
    out_of_budget_ = false;
    if (feasible) {
      search(std::move(penalty), kRootAscent);
    }
    result.proven = !out_of_budget_;
    result.nodes = nodes_;
    return result;
  }

 private:
  int64_t cost(const Edge& e, const std::vector<int64_t>& penalty) const {
    return penalised_cost(e.distance, penalty[size_t(e.u)],
                          penalty[size_t(e.v)]);
  }

  // The least 1-tree of the allowed pairs that holds every forced one:
  // Kruskal's algorithm with the forced pairs taken first, which gives the
  // least spanning tree among those that hold them. False when there is
  // none, so no tour keeps the constraints. Sets tree_, degree_, cost_.
  bool one_tree(const std::vector<int64_t>& penalty) {
    if (!budget_->spend(
            branch_one_tree_steps(static_cast<int64_t>(edges_.size())))) {
      out_of_budget_ = true;
      return false;
    }
    groups_.reset();
    tree_.clear();
    std::fill(degree_.begin(), degree_.end(), 0);
    cost_ = 0;
    const auto take = [&](int32_t e) {
      tree_.push_back(e);
      ++degree_[size_t(edges_[size_t(e)].u)];
      ++degree_[size_t(edges_[size_t(e)].v)];
      cost_ += cost(edges_[size_t(e)], penalty);
    };
    order_.clear();
    for (size_t e = 0; e < edges_.size(); ++e) {
      if (edges_[e].u != 0 && state_[e] != kForbidden) {
        order_.push_back(int32_t(e));
      }
    }
    const auto before = [&](int32_t a, int32_t b) {
      const bool forced_a = state_[size_t(a)] == kForced;
      const bool forced_b = state_[size_t(b)] == kForced;
      if (forced_a != forced_b) {
        return forced_a;
      }
      const int64_t ca = cost(edges_[size_t(a)], penalty);
      const int64_t cb = cost(edges_[size_t(b)], penalty);
      return ca < cb || (ca == cb && a < b);
    };
    std::sort(order_.begin(), order_.end(), before);
    int32_t joined = 0;
    for (int32_t e : order_) {
      const Edge& edge = edges_[size_t(e)];
      if (groups_.join(edge.u, edge.v)) {
        take(e);
        ++joined;
      } else if (state_[size_t(e)] == kForced) {
        return false;
      }
    }
    if (joined != n_ - 2) {
      return false;
    }
    order_.clear();
    for (int32_t e : incident_[0]) {
      if (state_[size_t(e)] != kForbidden) {
        order_.push_back(e);
      }
    }
    if (order_.size() < 2) {
      return false;
    }
    std::partial_sort(order_.begin(), order_.begin() + 2, order_.end(), before);
    take(order_[0]);
    take(order_[1]);
    for (int64_t p : penalty) {
      cost_ -= 2 * p;
    }
    return true;
  }

  // The cycle that tree_ is when every degree is 2.
  std::vector<int32_t> cycle() const {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t e : tree_) {
      pairs.emplace_back(edges_[size_t(e)].u, edges_[size_t(e)].v);
    }
    return cycle_of_pairs(n_, pairs);
  }

  // Changes a pair's state, logged for undo, and keeps the counts. False
  // when a city is left with fewer than two allowed pairs.
  bool set_state(int32_t e, EdgeState state) {
    const EdgeState old = state_[size_t(e)];
    if (old == state) {
      return true;
    }
    log_.emplace_back(e, old);
    state_[size_t(e)] = state;
    const Edge& edge = edges_[size_t(e)];
    for (const int32_t c : {edge.u, edge.v}) {
      forced_[size_t(c)] += (state == kForced) - (old == kForced);
      allowed_[size_t(c)] += (old == kForbidden) - (state == kForbidden);
    }
    return allowed_[size_t(edge.u)] >= 2 && allowed_[size_t(edge.v)] >= 2;
  }

  // Forces a pair; a city that then has two forced pairs has no other.
  bool force(int32_t e) {
    if (!set_state(e, kForced)) {
      return false;
    }
    for (const int32_t c : {edges_[size_t(e)].u, edges_[size_t(e)].v}) {
      if (forced_[size_t(c)] > 2) {
        return false;
      }
      if (forced_[size_t(c)] == 2) {
        for (int32_t other : incident_[size_t(c)]) {
          if (state_[size_t(other)] == kFree && !set_state(other, kForbidden)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  void undo_to(size_t mark) {
    while (log_.size() > mark) {
      const auto [e, old] = log_.back();
      const EdgeState now = state_[size_t(e)];
      state_[size_t(e)] = old;
      const Edge& edge = edges_[size_t(e)];
      for (const int32_t c : {edge.u, edge.v}) {
        forced_[size_t(c)] += (old == kForced) - (now == kForced);
        allowed_[size_t(c)] += (now == kForbidden) - (old == kForbidden);
      }
      log_.pop_back();
    }
  }

  // Bounds the subproblem that the pairs' states make and, where the bound
  // stays below the best tour, parts it at a city of degree above 2 in its
  // best 1-tree.
  void search(std::vector<int64_t> penalty, int most_trees) {
    if (budget_->spent()) {
      out_of_budget_ = true;
      return;
    }
    ++nodes_;
    if ((nodes_ & 63) == 0) {
      progress_(nodes_);
    }
    AscentPlan plan;
    plan.rule = StepRule::kPolyak;
    plan.target = *best_length_;
    plan.most_trees = most_trees;
    plan.first_share = kFirstStepShare;
    plan.patience = kStall;
    plan.least_step = kLeastStep;
    plan.back_to_best = false;
    AscentState state;
    state.penalty = std::move(penalty);
    switch (subgradient_ascent(least_tree_, plan, &state)) {
      case AscentEnd::kNoTree:  // no tour keeps the constraints, or spent
      case AscentEnd::kTarget:  // no tour here is shorter than the best
        return;
      case AscentEnd::kTour:
        keep_if_shorter();
        return;
      case AscentEnd::kDone:
        break;
    }
    if (!one_tree(state.penalty) ||
        ceil_div(cost_, kPenaltyScale) >= *best_length_) {
      return;
    }
    int32_t city = 0;
    for (int32_t c = 1; c < n_; ++c) {
      if (degree_[size_t(c)] > degree_[size_t(city)]) {
        city = c;
      }
    }
    if (degree_[size_t(city)] <= 2) {
      keep_if_shorter();
      return;
    }
    branch(city, state.penalty);
  }

  // tree_, a tour, as the best where it is shorter.
  void keep_if_shorter() {
    if (cost_ / kPenaltyScale < *best_length_) {
      *best_length_ = cost_ / kPenaltyScale;
      *best_tour_ = cycle();
    }
  }

  // Parts the subproblem in Volgenant and Jonker's way at `city`, of
  // degree above 2 in the 1-tree under `penalty`: with e1 and e2 two of its
  // free pairs in the tree, the tours without e1; with e1 but not e2; and
  // with both. Every tour of the subproblem is in exactly one part.
  void branch(int32_t city, const std::vector<int64_t>& penalty) {
    // Its free pairs in the tree, dearest first: forbidding those is what
    // lifts the bound most.
    std::vector<int32_t> free;
    for (int32_t e : tree_) {
      const Edge& edge = edges_[size_t(e)];
      if ((edge.u == city || edge.v == city) && state_[size_t(e)] == kFree) {
        free.push_back(e);
      }
    }
    std::sort(free.begin(), free.end(), [&](int32_t a, int32_t b) {
      const int64_t ca = cost(edges_[size_t(a)], penalty);
      const int64_t cb = cost(edges_[size_t(b)], penalty);
      return ca > cb || (ca == cb && a < b);
    });
    const int32_t e1 = free[0];
    const size_t mark = log_.size();
    if (set_state(e1, kForbidden)) {
      search(penalty, kNodeAscent);
    }
    undo_to(mark);
    if (out_of_budget_) {
      return;
    }
    if (forced_[size_t(city)] == 1) {
      if (force(e1)) {
        search(penalty, kNodeAscent);
      }
      undo_to(mark);
      return;
    }
    const int32_t e2 = free[1];
    if (force(e1) && set_state(e2, kForbidden)) {
      search(penalty, kNodeAscent);
    }
    undo_to(mark);
    if (out_of_budget_) {
      return;
    }
    if (force(e1) && force(e2)) {
      search(penalty, kNodeAscent);
    }
    undo_to(mark);
  }

  const int32_t n_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int32_t>> incident_;
  std::vector<EdgeState> state_;
  std::vector<int32_t> forced_;   // forced pairs a city
  std::vector<int32_t> allowed_;  // pairs a city not forbidden
  std::vector<std::pair<int32_t, EdgeState>> log_;
  CityGroups groups_;
  std::vector<int32_t> order_;
  std::vector<int32_t> tree_;
  std::vector<int> degree_;
  int64_t cost_ = 0;
  int64_t nodes_ = 0;
  bool out_of_budget_ = false;
  WorkBudget* budget_;
  const std::function<void(int64_t)>& progress_;
  int64_t* best_length_;
  std::vector<int32_t>* best_tour_;
  const LeastTree least_tree_ = [this](const std::vector<int64_t>& penalty,
                                       TreeUnderPenalties* tree) {
    if (!one_tree(penalty)) {
      return false;
    }
    *tree = {cost_, &degree_};
    return true;
  };
};

}  // namespace

int64_t branch_one_tree_steps(int64_t pairs) {
  int64_t steps = pairs;
  for (int64_t rest = pairs; rest > 1; rest /= 2) {
    steps += kStepsPerComparison * pairs;
  }
  return steps;
}

BranchSearch branch_and_bound(const Distances& distances,
                              const std::vector<std::vector<int32_t>>& pairs,
                              const std::vector<int64_t>& penalty,
                              WorkBudget* budget,
                              const std::function<void(int64_t)>& progress,
                              int64_t* best_length,
                              std::vector<int32_t>* best_tour) {
  BranchAndBound search(distances, pairs, budget, progress, best_length,
                        best_tour);
  return search.run(penalty);
}

}  // namespace gerador

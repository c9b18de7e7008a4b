#include "one_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gerador {
namespace {

// Toward a tour over every pair, a step of Polyak's size is this share of
// the gap at first; it halves after a fifth of n 1-trees without a better
// bound, but never fewer than the least, and the ascent ends below the
// last share.
constexpr double kFirstStepShare = 2.0;
constexpr int kStallShare = 5;
constexpr int kLeastStall = 50;
constexpr double kLastStepShare = 1.0 / 1024;

// Volgenant and Jonker's direction: this much of the new subgradient, the
// rest of the previous one.
constexpr double kNewGradientShare = 0.6;

// Volgenant and Jonker's step for iteration k of m (k from 0): it falls
// along a parabola from `first` to 0 at the last iteration, its first
// decrease three times its last.
double step_at(double first, int k, int m) {
  const double last = m - 1;
  if (last < 2) {
    return first;
  }
  const double spread = 2 * last * (last - 1);
  return first * (1 - (3 * last - 2) * k / spread + double{1} * k * k / spread);
}

}  // namespace

int64_t ceil_div(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  return quotient * denominator < numerator ? quotient + 1 : quotient;
}

void least_one_tree(const Distances& distances,
                    const std::vector<int64_t>& penalty, OneTree* tree) {
  const int32_t n = distances.n();
  const auto cost = [&](int32_t i, int32_t j) {
    return penalised_cost(distances.at(i, j), penalty[size_t(i)],
                          penalty[size_t(j)]);
  };
  tree->parent.assign(size_t(n), -1);
  tree->order.assign(1, 1);
  tree->degree.assign(size_t(n), 0);
  // One pass over the cities still out of the tree both lowers their reach
  // through the city just added and finds the next one to add.
  std::vector<int32_t> outside;
  std::vector<int64_t> reach;
  for (int32_t j = 2; j < n; ++j) {
    outside.push_back(j);
    reach.push_back(cost(1, j));
    tree->parent[size_t(j)] = 1;
  }
  int64_t total = 0;
  while (!outside.empty()) {
    size_t nearest = 0;
    for (size_t k = 1; k < outside.size(); ++k) {
      if (reach[k] < reach[nearest]) {
        nearest = k;
      }
    }
    const int32_t added = outside[nearest];
    total += reach[nearest];
    tree->order.push_back(added);
    ++tree->degree[size_t(added)];
    ++tree->degree[size_t(tree->parent[size_t(added)])];
    outside[nearest] = outside.back();
    reach[nearest] = reach.back();
    outside.pop_back();
    reach.pop_back();
    const int64_t added_penalty = penalty[size_t(added)];
    for (size_t k = 0; k < outside.size(); ++k) {
      const int32_t j = outside[k];
      const int64_t through_added = penalised_cost(
          distances.at(added, j), added_penalty, penalty[size_t(j)]);
      if (through_added < reach[k]) {
        reach[k] = through_added;
        tree->parent[size_t(j)] = added;
      }
    }
  }
  int32_t first = -1;
  int32_t second = -1;
  for (int32_t j = 1; j < n; ++j) {
    if (first < 0 || cost(0, j) < cost(0, first)) {
      second = first;
      first = j;
    } else if (second < 0 || cost(0, j) < cost(0, second)) {
      second = j;
    }
  }
  total += cost(0, first) + cost(0, second);
  tree->first = first;
  tree->second = second;
  tree->degree[0] = 2;
  ++tree->degree[size_t(first)];
  ++tree->degree[size_t(second)];
  for (int64_t p : penalty) {
    total -= 2 * p;
  }
  tree->cost = total;
}

std::vector<int32_t> cycle_of_pairs(
    int32_t n, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::vector<std::vector<int32_t>> next(static_cast<size_t>(n));
  for (const auto& [one, other] : pairs) {
    next[size_t(one)].push_back(other);
    next[size_t(other)].push_back(one);
  }
  std::vector<int32_t> tour{0};
  int32_t previous = 0;
  for (int32_t city = next[0][0]; city != 0;) {
    tour.push_back(city);
    const int32_t after = next[size_t(city)][0] == previous
                              ? next[size_t(city)][1]
                              : next[size_t(city)][0];
    previous = city;
    city = after;
  }
  return tour;
}

std::vector<int32_t> one_tree_tour(const OneTree& tree) {
  const int32_t n = static_cast<int32_t>(tree.degree.size());
  for (int d : tree.degree) {
    if (d != 2) {
      return {};
    }
  }
  std::vector<std::pair<int32_t, int32_t>> pairs{{0, tree.first},
                                                 {0, tree.second}};
  for (int32_t c = 2; c < n; ++c) {
    pairs.emplace_back(c, tree.parent[size_t(c)]);
  }
  return cycle_of_pairs(n, pairs);
}

int64_t one_tree_steps(int32_t n) { return int64_t{n} * n; }

LeastTree dense_least_tree(const Distances& distances, WorkBudget* budget,
                           OneTree* tree) {
  return [&distances, budget, tree](const std::vector<int64_t>& penalty,
                                    TreeUnderPenalties* seen) {
    if (!budget->spend(one_tree_steps(distances.n()))) {
      return false;
    }
    least_one_tree(distances, penalty, tree);
    *seen = {tree->cost, &tree->degree};
    return true;
  };
}

AscentEnd subgradient_ascent(const LeastTree& least_tree,
                             const AscentPlan& plan, AscentState* state) {
  std::vector<int64_t> penalty = state->penalty;
  std::vector<int> last_gradient(penalty.size(), 0);
  double share = plan.first_share;
  double first_step = 0;
  int stalled = 0;
  TreeUnderPenalties tree;
  for (int k = 0; k < plan.most_trees; ++k) {
    if (!least_tree(penalty, &tree)) {
      return AscentEnd::kNoTree;
    }
    ++state->trees;
    const bool better = tree.cost > state->best_cost;
    if (better) {
      state->best_cost = tree.cost;
      state->penalty = penalty;
    }
    const std::vector<int>& degree = *tree.degree;
    if (std::all_of(degree.begin(), degree.end(),
                    [](int d) { return d == 2; })) {
      // Its penalties cancel out: the 1-tree's cost is the tour's length.
      state->penalty = penalty;
      return AscentEnd::kTour;
    }
    if (ceil_div(state->best_cost, kPenaltyScale) >= plan.target) {
      return AscentEnd::kTarget;
    }
    if (plan.rule == StepRule::kVolgenantJonker) {
      if (k == 0) {
        first_step = plan.first_share * static_cast<double>(tree.cost) /
                     static_cast<double>(degree.size());
      }
      const double step = step_at(first_step, k, plan.most_trees);
      for (size_t i = 0; i < penalty.size(); ++i) {
        const int gradient = degree[i] - 2;
        penalty[i] +=
            std::llround(step * (kNewGradientShare * gradient +
                                 (1 - kNewGradientShare) * last_gradient[i]));
        last_gradient[i] = gradient;
      }
      continue;
    }
    if (better) {
      stalled = 0;
    } else if (++stalled >= plan.patience) {
      share /= 2;
      stalled = 0;
      if (share < plan.last_share) {
        return AscentEnd::kDone;
      }
      if (plan.back_to_best) {
        penalty = state->penalty;
        continue;
      }
    }
    int64_t squares = 0;
    for (int d : degree) {
      squares += int64_t{d - 2} * (d - 2);
    }
    const double step =
        share * static_cast<double>(plan.target * kPenaltyScale - tree.cost) /
        static_cast<double>(squares);
    if (step < plan.least_step) {
      return AscentEnd::kDone;
    }
    // At least the penalties' unit: a gap that is small beside a large
    // gradient would otherwise round every step to nothing.
    for (size_t i = 0; i < penalty.size(); ++i) {
      penalty[i] += std::llround(std::max(1.0, step) * (degree[i] - 2));
    }
  }
  return AscentEnd::kDone;
}

void ascend(const Distances& distances, int64_t target, WorkBudget* budget,
            Ascent* ascent) {
  const int32_t n = distances.n();
  if (ascent->penalty.empty()) {
    ascent->penalty.assign(size_t(n), 0);
    ascent->bound.reset();
  }
  if ((ascent->bound && *ascent->bound >= target) || !ascent->tour.empty()) {
    return;
  }
  AscentPlan plan;
  plan.rule = StepRule::kPolyak;
  plan.target = target;
  plan.first_share = kFirstStepShare;
  plan.patience = std::max(kLeastStall, n / kStallShare);
  plan.last_share = kLastStepShare;
  AscentState state;
  state.penalty = ascent->penalty;
  OneTree tree;
  const AscentEnd end = subgradient_ascent(
      dense_least_tree(distances, budget, &tree), plan, &state);
  ascent->iterations += state.trees;
  if (end == AscentEnd::kTour) {
    ascent->tour = one_tree_tour(tree);
    ascent->penalty = state.penalty;
    ascent->bound = tree.cost / kPenaltyScale;
  } else if (state.trees > 0 &&
             (!ascent->bound ||
              ceil_div(state.best_cost, kPenaltyScale) > *ascent->bound)) {
    ascent->bound = ceil_div(state.best_cost, kPenaltyScale);
    ascent->penalty = state.penalty;
  }
}

std::vector<std::vector<int32_t>> alpha_nearest(
    const Distances& distances, const std::vector<int64_t>& penalty,
    int64_t limit, int most) {
  const int32_t n = distances.n();
  OneTree tree;
  least_one_tree(distances, penalty, &tree);
  const auto cost = [&](int32_t i, int32_t j) {
    return penalised_cost(distances.at(i, j), penalty[size_t(i)],
                          penalty[size_t(j)]);
  };
  // The 1-tree with the pair in it costs tree.cost + alpha; kept where
  // that, rounded up, is below the limit.
  const int64_t room =
      limit >= std::numeric_limits<int64_t>::max() / kPenaltyScale
          ? std::numeric_limits<int64_t>::max()
          : (limit - 1) * kPenaltyScale - tree.cost;
  const int64_t zero_second = cost(0, tree.second);
  const auto alpha_to_zero = [&](int32_t j) {
    return j == tree.first || j == tree.second ? 0 : cost(0, j) - zero_second;
  };
  std::vector<std::vector<int32_t>> nearest(static_cast<size_t>(n));
  std::vector<std::pair<int64_t, int32_t>> row;
  // Keeps row's pairs within the room, at most `most` of them.
  const auto keep_row = [&](int32_t i) {
    auto end = std::remove_if(row.begin(), row.end(), [&](const auto& pair) {
      return pair.first > room;
    });
    row.erase(end, row.end());
    const size_t count =
        most > 0 ? std::min(row.size(), size_t(most)) : row.size();
    std::partial_sort(row.begin(), row.begin() + long(count), row.end());
    for (size_t k = 0; k < count; ++k) {
      nearest[size_t(i)].push_back(row[k].second);
    }
  };
  row.clear();
  for (int32_t j = 1; j < n; ++j) {
    row.emplace_back(alpha_to_zero(j), j);
  }
  keep_row(0);
  // beta[j]: the dearest edge on the tree's path from i to j; adding the
  // pair (i, j) and dropping that edge gives the least 1-tree holding it.
  std::vector<int64_t> beta(static_cast<size_t>(n));
  std::vector<int32_t> marked(size_t(n), -1);
  for (int32_t i = 1; i < n; ++i) {
    beta[size_t(i)] = std::numeric_limits<int64_t>::min();
    marked[size_t(i)] = i;
    for (int32_t c = i; tree.parent[size_t(c)] >= 0;) {
      const int32_t up = tree.parent[size_t(c)];
      beta[size_t(up)] = std::max(beta[size_t(c)], cost(c, up));
      marked[size_t(up)] = i;
      c = up;
    }
    row.clear();
    row.emplace_back(alpha_to_zero(i), 0);
    for (int32_t j : tree.order) {
      if (marked[size_t(j)] != i) {
        const int32_t up = tree.parent[size_t(j)];
        beta[size_t(j)] = std::max(beta[size_t(up)], cost(j, up));
      }
      if (j != i) {
        row.emplace_back(cost(i, j) - beta[size_t(j)], j);
      }
    }
    keep_row(i);
  }
  return nearest;
}

}  // namespace gerador

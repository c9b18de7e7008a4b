#include "branch_and_cut.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <queue>
#include <set>
#include <utility>

#include "city_groups.h"
#include "lp.h"
#include "lp_bound.h"
#include "one_tree.h"
#include "tsp_cuts.h"

namespace gerador {
namespace {

// A simplex iteration's work, in steps, per row and column of the
// programme: a pivot touches each about this many times.
constexpr int64_t kStepsPerPivotEntry = 10;
// A pricing's work per pair: the distance and the duals of its two cities.
constexpr int64_t kStepsPerPricedPair = 4;
// The most simplex iterations of one solve: far more than any here needs;
// a solve that reaches it ends the search, which 1-trees then go on with.
constexpr int64_t kMostIterations = 1000000;
// A node stops cutting and branches once this many rounds of cuts have
// raised its programme's value by less than kStallShare of the gap
// between that value and the best tour.
constexpr int kStallRounds = 5;
constexpr double kStallShare = 0.01;
// A cut whose row is slack, its dual 0, this many solves in a row leaves
// the programme for the pool, whence it comes back once violated.
constexpr int kSlackSolves = 3;
// Where the pairs in the programme admit no point, each city's nearest
// this many pairs enter, and twice as many at each time after.
constexpr int32_t kFirstWidening = 10;
// Strong branching tries this many columns, each side with at most this
// many simplex iterations.
constexpr size_t kStrongCandidates = 8;
constexpr int64_t kStrongIterations = 100;
// The most new cuts a round of separation adds.
constexpr size_t kMostCutsARound = 40;
// A pricing lets in at most this many pairs, or n where n is more.
constexpr size_t kLeastEntering = 50;

struct Node {
  int64_t bound = 0;  // every tour shorter than the best here is as long
  int64_t order = 0;  // ties go to the newer: down toward a tour
  std::vector<std::pair<int32_t, PairHold>> holds;  // by column
};

struct LaterNode {
  bool operator()(const Node& x, const Node& y) const {
    return x.bound > y.bound || (x.bound == y.bound && x.order < y.order);
  }
};

struct PooledCut {
  Cut cut;
  bool in_programme = false;
  int slack_solves = 0;
};

enum class NodeEnd {
  kPruned,  // no tour here shorter than the best
  kBranch,  // the point is fractional: branch on a pair
  kSpent,   // the budget is spent, or the solver gave up
};

double hold_lower(PairHold hold) { return hold == PairHold::kAtOne ? 1 : 0; }
double hold_upper(PairHold hold) { return hold == PairHold::kAtZero ? 0 : 1; }

class CutSearcher {
 public:
  CutSearcher(const Distances& distances, WorkBudget* budget,
              const std::function<void(int64_t)>& progress,
              const TourImprover& improve, int64_t* best_length,
              std::vector<int32_t>* best_tour)
      : distances_(distances),
        n_(distances.n()),
        budget_(budget),
        progress_(progress),
        improve_(improve),
        best_length_(best_length),
        best_tour_(best_tour),
        partners_(size_t(n_)),
        incident_(size_t(n_)),
        mark_(size_t(n_), 0) {}

  CutSearch run(const std::vector<std::vector<int32_t>>& pairs,
                int64_t known_bound) {
    first_pairs_ = pairs;
    known_bound_ = known_bound;
    std::vector<LpRow> degree_rows(static_cast<size_t>(n_));
    for (LpRow& row : degree_rows) {
      row.lower = row.upper = 2;
    }
    lp_.add_rows(degree_rows);
    std::vector<std::pair<int32_t, int32_t>> first;
    for (int32_t i = 0; i < n_; ++i) {
      for (int32_t j : pairs[size_t(i)]) {
        first.emplace_back(i, j);
      }
    }
    const std::vector<int32_t>& tour = *best_tour_;
    for (size_t k = 0; k < tour.size(); ++k) {
      first.emplace_back(tour[k], tour[(k + 1) % tour.size()]);
    }
    add_pairs(first);

    std::priority_queue<Node, std::vector<Node>, LaterNode> open;
    open.push(Node{std::numeric_limits<int64_t>::min(), 0, {}});
    int64_t made = 1;
    while (!open.empty() && open.top().bound < *best_length_) {
      Node node = open.top();
      open.pop();
      hold(node);
      int32_t column = -1;
      const NodeEnd end = solve_node(&node.bound, &column, search_.nodes == 0);
      ++search_.nodes;
      progress_(search_.nodes);
      if (end == NodeEnd::kSpent) {
        open.push(std::move(node));
        break;
      }
      if (end == NodeEnd::kBranch && search_.nodes == 1 &&
          node.bound <= known_bound_) {
        search_.gave_up = true;
        open.push(std::move(node));
        break;
      }
      if (end == NodeEnd::kBranch) {
        for (PairHold side : {PairHold::kAtZero, PairHold::kAtOne}) {
          Node child{node.bound, made++, node.holds};
          child.holds.emplace_back(column, side);
          open.push(std::move(child));
        }
      }
    }
    search_.proven = open.empty() || open.top().bound >= *best_length_;
    search_.bound = search_.proven ? *best_length_
                                   : std::min(*best_length_, open.top().bound);
    for (const PooledCut& pooled : pool_) {
      ++(pooled.cut.kind == CutKind::kSubtour ? search_.subtours
                                              : search_.blossoms);
    }
    return search_;
  }

 private:
  // The programme's work on one node: solve, price every pair, cut, until
  // the node is pruned, its point is a tour, or cutting stalls. *bound
  // only ever rises: each value it takes is price_every_pair's.
  NodeEnd solve_node(int64_t* bound, int32_t* branch_column, bool root) {
    std::vector<double> values_by_round;
    for (;;) {
      int64_t iterations = 0;
      const LpStatus status = lp_.solve(kMostIterations, &iterations);
      if (!budget_->spend(iterations * kStepsPerPivotEntry *
                          (lp_.rows() + lp_.columns()))) {
        return NodeEnd::kSpent;
      }
      if (status == LpStatus::kInfeasible) {
        if (!every_pair_listed()) {
          widen();
          continue;
        }
        // The solver's word that no point meets the holds is floating
        // point, not a proof: the node is pruned only where its holds
        // admit no tour, counted in integers; otherwise the programme
        // has misled the search, which 1-trees go on with.
        if (holds_admit_no_tour()) {
          *bound = std::numeric_limits<int64_t>::max();
          return NodeEnd::kPruned;
        }
        search_.gave_up = true;
        return NodeEnd::kSpent;
      }
      if (status != LpStatus::kOptimal) {
        search_.gave_up = true;
        return NodeEnd::kSpent;
      }
      const std::vector<double> values = lp_.values();
      const std::vector<double> duals = lp_.duals();
      const std::vector<double> degree_duals(duals.begin(), duals.begin() + n_);
      const std::vector<double> cut_duals(duals.begin() + n_, duals.end());
      const PricedBound priced = price_every_pair(
          distances_, active_cuts_, fixed_duals(degree_duals, cut_duals),
          listed(), lp_.columns(),
          std::max<size_t>(kLeastEntering, size_t(n_)));
      if (!budget_->spend(priced.steps * kStepsPerPricedPair)) {
        return NodeEnd::kSpent;
      }
      *bound = std::max(*bound, priced.bound);
      if (*bound >= *best_length_) {
        return NodeEnd::kPruned;
      }
      if (!priced.entering.empty()) {
        add_pairs(priced.entering);
        continue;
      }
      if (root) {
        hold_by_reduced_costs(priced);
      }
      const std::vector<SupportPair> support = support_of(values);
      retire_slack_cuts(support, cut_duals);
      std::vector<Cut> cuts = separate(support);
      if (budget_->spent()) {
        return NodeEnd::kSpent;
      }
      const bool violated = !cuts.empty() || !back_to_programme_.empty();
      const bool fractional = !nearest_half(values, 1).empty();
      if (!violated && !fractional) {
        offer_tour(support);
        if (*bound >= *best_length_) {
          return NodeEnd::kPruned;
        }
        // The point is a tour, yet the bound from the duals stays below
        // it: the duals' rounding lost a unit, and no proof is left here.
        search_.gave_up = true;
        return NodeEnd::kSpent;
      }
      values_by_round.push_back(programme_value(values));
      if (root && stalled(values_by_round) && *bound <= known_bound_) {
        // Rounds of cuts that have stalled where the bound was before the
        // programme: the search goes on by other means.
        search_.gave_up = true;
        return NodeEnd::kSpent;
      }
      if (fractional && (!violated || (!root && stalled(values_by_round)))) {
        if (root) {
          improve_along(support);
          if (*bound >= *best_length_) {
            return NodeEnd::kPruned;
          }
        }
        *branch_column = strong_branch(values);
        return NodeEnd::kBranch;
      }
      add_cuts(std::move(cuts));
    }
  }

  // Whether the last kStallRounds rounds of cuts raised the value by less
  // than kStallShare of what separates it from the best tour.
  bool stalled(const std::vector<double>& values) const {
    if (values.size() <= size_t(kStallRounds)) {
      return false;
    }
    const double now = values.back();
    const double before = values[values.size() - 1 - size_t(kStallRounds)];
    return now - before < kStallShare * (double(*best_length_) - now);
  }

  double programme_value(const std::vector<double>& values) const {
    double value = 0;
    for (size_t c = 0; c < values.size(); ++c) {
      value += values[c] * double(distances_.at(pair_of_column_[c].first,
                                                pair_of_column_[c].second));
    }
    return value;
  }

  // The free columns strictly between 0 and 1, nearest 1/2 first, the
  // longer pair first on a tie; at most `most` of them.
  std::vector<int32_t> nearest_half(const std::vector<double>& values,
                                    size_t most) const {
    std::vector<std::pair<std::pair<double, int64_t>, int32_t>> fractional;
    for (size_t c = 0; c < values.size(); ++c) {
      const double off = std::fabs(values[c] - 0.5);
      if (off < 0.5 - kLpTolerance) {
        const int64_t length =
            distances_.at(pair_of_column_[c].first, pair_of_column_[c].second);
        fractional.push_back({{off, -length}, static_cast<int32_t>(c)});
      }
    }
    const size_t kept = std::min(most, fractional.size());
    std::partial_sort(fractional.begin(), fractional.begin() + ptrdiff_t(kept),
                      fractional.end());
    std::vector<int32_t> columns;
    for (size_t k = 0; k < kept; ++k) {
      columns.push_back(fractional[k].second);
    }
    return columns;
  }

  // Cheap strong branching: of the kStrongCandidates columns nearest 1/2,
  // the one whose two sides, each solved for at most kStrongIterations
  // from the node's basis, raise the programme's value most at the lower
  // of the two (the higher breaks a tie). Only a choice: no bound comes
  // of it.
  int32_t strong_branch(const std::vector<double>& values) {
    const std::vector<int32_t> candidates =
        nearest_half(values, kStrongCandidates);
    if (candidates.size() <= 1) {
      return candidates.empty() ? -1 : candidates[0];
    }
    const std::vector<unsigned char> basis = lp_.basis();
    int32_t chosen = candidates[0];
    std::pair<double, double> best_score(-DBL_MAX, -DBL_MAX);
    for (int32_t column : candidates) {
      double sides[2];
      for (int side = 0; side < 2; ++side) {
        lp_.set_column_bounds(column, side, side);
        int64_t iterations = 0;
        const LpStatus status = lp_.solve(kStrongIterations, &iterations);
        sides[side] =
            status == LpStatus::kInfeasible ? DBL_MAX : lp_.objective();
        lp_.set_column_bounds(column, 0, 1);
        lp_.set_basis(basis);
        if (!budget_->spend(iterations * kStepsPerPivotEntry *
                            (lp_.rows() + lp_.columns()))) {
          return chosen;
        }
      }
      const std::pair<double, double> score(std::min(sides[0], sides[1]),
                                            std::max(sides[0], sides[1]));
      if (score > best_score) {
        best_score = score;
        chosen = column;
      }
    }
    return chosen;
  }

  // The local search along the pairs of the point, and each city's first
  // pairs: where the point's bound is near, a tour is often near it too.
  void improve_along(const std::vector<SupportPair>& support) {
    std::vector<std::vector<int32_t>> near = first_pairs_;
    for (const SupportPair& pair : support) {
      near[size_t(pair.a)].push_back(pair.b);
      near[size_t(pair.b)].push_back(pair.a);
    }
    for (std::vector<int32_t>& row : near) {
      std::sort(row.begin(), row.end());
      row.erase(std::unique(row.begin(), row.end()), row.end());
    }
    improve_(near, best_length_, best_tour_);
  }

  // An integral point that no subtour inequality cuts off is a tour.
  void offer_tour(const std::vector<SupportPair>& support) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const SupportPair& pair : support) {
      pairs.emplace_back(pair.a, pair.b);
    }
    std::vector<int32_t> tour = cycle_of_pairs(n_, pairs);
    if (!tour_fault(tour, n_).empty()) {
      return;
    }
    const int64_t length = tour_length(distances_, tour);
    if (length < *best_length_) {
      *best_length_ = length;
      *best_tour_ = std::move(tour);
    }
  }

  // A pair whose reduced cost lifts the root's bound to the best tour
  // when its value is turned over is in no shorter tour at that value:
  // it is held at the other for the whole search (a tour without a pair
  // of reduced cost d < 0 is at least the bound - d long; one with a pair
  // of d > 0, the bound + d).
  void hold_by_reduced_costs(const PricedBound& priced) {
    const Int128 best = Int128(*best_length_) * kDualScale;
    for (size_t c = 0; c < priced.column_costs.size(); ++c) {
      const Int128 d = priced.column_costs[c];
      if (global_hold_[c] != PairHold::kFree ||
          current_hold_[c] != PairHold::kFree) {
        continue;
      }
      PairHold held = PairHold::kFree;
      if (d > 0 && priced.scaled + d >= best) {
        held = PairHold::kAtZero;
      } else if (d < 0 && priced.scaled - d >= best) {
        held = PairHold::kAtOne;
      }
      if (held != PairHold::kFree) {
        global_hold_[c] = current_hold_[c] = held;
        lp_.set_column_bounds(int32_t(c), hold_lower(held), hold_upper(held));
      }
    }
  }

  std::vector<SupportPair> support_of(const std::vector<double>& values) const {
    std::vector<SupportPair> support;
    for (size_t c = 0; c < values.size(); ++c) {
      if (values[c] > kLpTolerance) {
        support.push_back(
            {pair_of_column_[c].first, pair_of_column_[c].second, values[c]});
      }
    }
    return support;
  }

  // Cuts from the pool that the point violates, then subtours, and
  // blossoms where no subtour is violated: the odd components' first,
  // Padberg and Rao's where those find none. None the programme holds.
  std::vector<Cut> separate(const std::vector<SupportPair>& support) {
    std::vector<Cut> found;
    back_to_programme_.clear();
    PointWeights weights(n_, support);
    for (size_t k = 0; k < pool_.size(); ++k) {
      if (!pool_[k].in_programme &&
          weights.cut_value(pool_[k].cut) <
              double(pool_[k].cut.rhs) - kLpTolerance) {
        back_to_programme_.push_back(static_cast<int32_t>(k));
      }
    }
    budget_->spend(int64_t(pool_.size()) * int64_t(support.size()));
    std::vector<Cut> cuts = violated_subtours(n_, support, budget_);
    if (cuts.empty()) {
      cuts = violated_blossoms(n_, support);
      budget_->spend(int64_t(support.size()) * int64_t(cuts.size() + 1));
    }
    if (cuts.empty()) {
      cuts = violated_blossoms_exactly(n_, support, budget_);
    }
    // The most violated first, and no more than kMostCutsARound of them:
    // a programme of fewer rows solves faster, and the next round finds
    // what is still violated.
    std::vector<std::pair<double, size_t>> order;
    for (size_t k = 0; k < cuts.size(); ++k) {
      order.emplace_back(weights.cut_value(cuts[k]) - double(cuts[k].rhs), k);
    }
    std::stable_sort(order.begin(), order.end());
    for (const auto& [violation, k] : order) {
      if (found.size() == kMostCutsARound) {
        break;
      }
      if (known_.insert(cuts[k].sets).second) {
        found.push_back(std::move(cuts[k]));
      }
    }
    return found;
  }

  void add_cuts(std::vector<Cut> cuts) {
    std::vector<int32_t> added = back_to_programme_;
    for (Cut& cut : cuts) {
      if (!cut.sets.empty()) {
        pool_.push_back(PooledCut{std::move(cut), false, 0});
        added.push_back(static_cast<int32_t>(pool_.size() - 1));
      }
    }
    std::vector<LpRow> rows;
    for (int32_t k : added) {
      rows.push_back(row_of(pool_[size_t(k)].cut));
      pool_[size_t(k)].in_programme = true;
      pool_[size_t(k)].slack_solves = 0;
      active_.push_back(k);
      active_cuts_.push_back(pool_[size_t(k)].cut);
    }
    lp_.add_rows(rows);
  }

  // Cuts slack at the point, their duals 0, for kSlackSolves solves in a
  // row leave the programme.
  void retire_slack_cuts(const std::vector<SupportPair>& support,
                         const std::vector<double>& cut_duals) {
    std::vector<int32_t> leaving;
    std::vector<int32_t> staying;
    PointWeights weights(n_, support);
    for (size_t k = 0; k < active_.size(); ++k) {
      PooledCut& pooled = pool_[size_t(active_[k])];
      const bool slack =
          std::fabs(cut_duals[k]) < kLpTolerance &&
          weights.cut_value(pooled.cut) > double(pooled.cut.rhs) + kLpTolerance;
      pooled.slack_solves = slack ? pooled.slack_solves + 1 : 0;
      if (pooled.slack_solves >= kSlackSolves) {
        leaving.push_back(n_ + static_cast<int32_t>(k));
        pooled.in_programme = false;
      } else {
        staying.push_back(active_[k]);
      }
    }
    budget_->spend(int64_t(active_.size()) * int64_t(support.size()));
    if (leaving.empty()) {
      return;
    }
    lp_.delete_rows(leaving);
    active_ = std::move(staying);
    active_cuts_.clear();
    for (int32_t k : active_) {
      active_cuts_.push_back(pool_[size_t(k)].cut);
    }
  }

  // The cut's row over the programme's columns: each column's coefficient
  // the number of the cut's sets that its pair crosses.
  LpRow row_of(const Cut& cut) {
    std::vector<int32_t> count(size_t(lp_.columns()), 0);
    std::vector<int32_t> touched;
    for_each_crossing(cut, incident_, &mark_, [&](int32_t column) {
      if (count[size_t(column)]++ == 0) {
        touched.push_back(column);
      }
    });
    std::sort(touched.begin(), touched.end());
    LpRow row;
    row.lower = double(cut.rhs);
    row.upper = DBL_MAX;
    for (int32_t column : touched) {
      row.entries.emplace_back(column, double(count[size_t(column)]));
    }
    return row;
  }

  // Adds the pairs not yet in the programme as free columns.
  void add_pairs(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::vector<LpColumn> columns;
    for (auto [i, j] : pairs) {
      if (i == j) {
        continue;
      }
      if (i > j) {
        std::swap(i, j);
      }
      auto& row = partners_[size_t(i)];
      const auto at = std::lower_bound(row.begin(), row.end(),
                                       std::make_pair(j, int32_t{-1}));
      if (at != row.end() && at->first == j) {
        continue;
      }
      const int32_t column = lp_.columns() + int32_t(columns.size());
      row.insert(at, {j, column});
      incident_[size_t(i)].emplace_back(j, column);
      incident_[size_t(j)].emplace_back(i, column);
      pair_of_column_.emplace_back(i, j);
      global_hold_.push_back(PairHold::kFree);
      current_hold_.push_back(PairHold::kFree);
      LpColumn added;
      added.cost = double(distances_.at(i, j));
      added.entries = {{i, 1.0}, {j, 1.0}};
      for (size_t k = 0; k < active_cuts_.size(); ++k) {
        const int32_t crossed = crossings_of(active_cuts_[k], i, j);
        if (crossed > 0) {
          added.entries.emplace_back(n_ + int32_t(k), double(crossed));
        }
      }
      columns.push_back(std::move(added));
    }
    lp_.add_columns(columns);
    budget_->spend(int64_t(columns.size()) *
                   (int64_t(active_cuts_.size()) + 1) * 8);
  }

  static int32_t crossings_of(const Cut& cut, int32_t i, int32_t j) {
    int32_t count = 0;
    for (const std::vector<int32_t>& set : cut.sets) {
      count += std::binary_search(set.begin(), set.end(), i) !=
               std::binary_search(set.begin(), set.end(), j);
    }
    return count;
  }

  // Whether no tour keeps the holds: a city with more than two pairs
  // held at 1 or fewer than two not held at 0, or pairs held at 1 that
  // close a cycle of fewer than n cities. Every pair must be listed.
  bool holds_admit_no_tour() const {
    std::vector<int32_t> at_one(static_cast<size_t>(n_), 0);
    std::vector<int32_t> open(static_cast<size_t>(n_), 0);
    CityGroups joined(n_);
    int64_t held_at_one = 0;
    bool cycle = false;
    for (size_t c = 0; c < current_hold_.size(); ++c) {
      const auto [a, b] = pair_of_column_[c];
      if (current_hold_[c] == PairHold::kAtOne) {
        ++at_one[size_t(a)];
        ++at_one[size_t(b)];
        ++held_at_one;
        cycle = cycle || !joined.join(a, b);
      }
      if (current_hold_[c] != PairHold::kAtZero) {
        ++open[size_t(a)];
        ++open[size_t(b)];
      }
    }
    for (int32_t city = 0; city < n_; ++city) {
      if (at_one[size_t(city)] > 2 || open[size_t(city)] < 2) {
        return true;
      }
    }
    return cycle && held_at_one < n_;
  }

  bool every_pair_listed() const {
    return uint64_t(lp_.columns()) == pair_count(n_);
  }

  // Each city's nearest pairs enter, more each time: where the holds
  // leave the pairs in the programme no point.
  void widen() {
    widening_ = std::min(widening_ * 2, n_ - 1);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<std::pair<int64_t, int32_t>> row;
    for (int32_t i = 0; i < n_; ++i) {
      row.clear();
      for (int32_t j = 0; j < n_; ++j) {
        if (j != i) {
          row.emplace_back(distances_.at(i, j), j);
        }
      }
      std::nth_element(row.begin(), row.begin() + (widening_ - 1), row.end());
      for (int32_t k = 0; k < widening_; ++k) {
        pairs.emplace_back(i, row[size_t(k)].second);
      }
    }
    budget_->spend(int64_t(n_) * n_);
    add_pairs(pairs);
  }

  // The node's holds on the programme's columns, those of the last node
  // undone.
  void hold(const Node& node) {
    for (const auto& [column, held] : last_holds_) {
      const PairHold global = global_hold_[size_t(column)];
      current_hold_[size_t(column)] = global;
      lp_.set_column_bounds(column, hold_lower(global), hold_upper(global));
    }
    for (const auto& [column, held] : node.holds) {
      current_hold_[size_t(column)] = held;
      lp_.set_column_bounds(column, hold_lower(held), hold_upper(held));
    }
    last_holds_ = node.holds;
  }

  std::vector<std::vector<ListedPair>> listed() const {
    std::vector<std::vector<ListedPair>> rows(static_cast<size_t>(n_));
    for (int32_t i = 0; i < n_; ++i) {
      for (const auto& [j, column] : partners_[size_t(i)]) {
        rows[size_t(i)].push_back({j, column, current_hold_[size_t(column)]});
      }
    }
    return rows;
  }

  const Distances& distances_;
  const int32_t n_;
  WorkBudget* budget_;
  const std::function<void(int64_t)>& progress_;
  const TourImprover& improve_;
  int64_t known_bound_ = 0;
  std::vector<std::vector<int32_t>> first_pairs_;
  int64_t* best_length_;
  std::vector<int32_t>* best_tour_;
  LinearProgram lp_;
  // For each city i, its pairs (i, j > i) in the programme, sorted by j,
  // with their columns; and every city's pairs, both ways.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> partners_;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> incident_;
  std::vector<std::pair<int32_t, int32_t>> pair_of_column_;
  std::vector<PairHold> global_hold_;   // by the root's reduced costs
  std::vector<PairHold> current_hold_;  // and the node's branching
  std::vector<std::pair<int32_t, PairHold>> last_holds_;
  std::vector<PooledCut> pool_;
  std::set<std::vector<std::vector<int32_t>>> known_;
  std::vector<int32_t> active_;  // the pool's cuts in the programme's rows
  std::vector<Cut> active_cuts_;
  std::vector<int32_t> back_to_programme_;
  std::vector<char> mark_;
  int32_t widening_ = kFirstWidening / 2;
  CutSearch search_;
};

}  // namespace

bool have_cutting_planes() { return LinearProgram::available(); }

CutSearch branch_and_cut(const Distances& distances,
                         const std::vector<std::vector<int32_t>>& pairs,
                         int64_t known_bound, WorkBudget* budget,
                         const std::function<void(int64_t)>& progress,
                         const TourImprover& improve, int64_t* best_length,
                         std::vector<int32_t>* best_tour) {
  CutSearcher searcher(distances, budget, progress, improve, best_length,
                       best_tour);
  return searcher.run(pairs, known_bound);
}

std::string cut_search_text(const CutSearch& search) {
  return "the LP with " + std::to_string(search.subtours) + " subtour and " +
         std::to_string(search.blossoms) + " blossom cuts, " +
         std::to_string(search.nodes) +
         (search.nodes == 1 ? " branch node" : " branch nodes");
}

}  // namespace gerador

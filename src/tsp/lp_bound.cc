/*
 * Turns a simplex's floating-point duals into a lower bound in exact integer arithmetic. Duals are
 * first rounded to fixed point; a reduced-cost object then sums the rows' part once and answers
 * for single pairs, one row at a time. The pricing loop walks the rows in order, adds each pair's
 * least contribution to that sum, and gathers the unlisted pairs worth adding as columns. Rounding
 * up to a whole distance comes last, so nothing is lost on the way.
 */
#include "lp_bound.h"

#include <algorithm>
#include <cmath>

namespace gerador {
namespace {

// No dual is taken further from 0 than this many distances: far more than
// any optimal dual needs, and small enough that n of them, scaled, and
// summed over every cut fit in 128 bits.
constexpr double kMostDual = 8589934592.0;  // 2^33

int64_t fixed_point(double dual) {
  // NaN would pass through the clamp, and llround has no defined result for it; 0 is a valid dual
  // for either kind of row.
  if (!std::isfinite(dual)) {
    return 0;
  }
  // At the limit the product is 2^33 * 2^20 = 2^53, well within int64_t.
  return std::llround(std::clamp(dual, -kMostDual, kMostDual) *
                      double(kDualScale));
}

}  // namespace

FixedDuals fixed_duals(const std::vector<double>& degree,
                       const std::vector<double>& cut) {
  FixedDuals duals;
  for (double y : degree) {
    duals.degree.push_back(fixed_point(y));
  }
  for (double pi : cut) {
    duals.cut.push_back(std::max<int64_t>(0, fixed_point(pi)));
  }
  return duals;
}

ReducedCosts::ReducedCosts(const Distances& distances,
                           const std::vector<Cut>& cuts,
                           const FixedDuals& duals)
    : distances_(distances),
      degree_(duals.degree),
      in_sets_(size_t(distances.n()), 0),
      sets_of_city_(size_t(distances.n())),
      shared_(size_t(distances.n()), 0) {
  for (int64_t y : degree_) {
    rows_part_ += 2 * Int128(y);
  }
  for (size_t c = 0; c < cuts.size(); ++c) {
    const int64_t pi = duals.cut[c];
    if (pi == 0) {
      continue;
    }
    rows_part_ += Int128(cuts[c].rhs) * pi;
    for (const std::vector<int32_t>& set : cuts[c].sets) {
      const int32_t index = static_cast<int32_t>(sets_.size());
      // Keeps a pointer into `cuts`, so the cuts must stay alive and unmoved as long as this
      // object.
      sets_.emplace_back(&set, pi);
      for (int32_t city : set) {
        in_sets_[size_t(city)] += pi;
        sets_of_city_[size_t(city)].push_back(index);
      }
    }
  }
}

void ReducedCosts::start_row(int32_t i) {
  // Clears just the entries the previous row touched, found through its own sets, so a row in few
  // sets doesn't cost n writes.
  if (row_ >= 0) {
    for (int32_t set : sets_of_city_[size_t(row_)]) {
      for (int32_t city : *sets_[size_t(set)].first) {
        shared_[size_t(city)] = 0;
      }
    }
  }
  row_ = i;
  for (int32_t set : sets_of_city_[size_t(i)]) {
    const auto& [cities, pi] = sets_[size_t(set)];
    for (int32_t city : *cities) {
      shared_[size_t(city)] += pi;
    }
    steps_ += 2 * static_cast<int64_t>(cities->size());
  }
}

// With one set of pi 5, holding only i gives 5 + 0 - 0 = 5, and holding both gives 5 + 5 - 10 = 0.
Int128 ReducedCosts::at(int32_t i, int32_t j) const {
  // A set's pi counts where the pair crosses it: where it holds i or j,
  // less twice where it holds both.
  const Int128 crossing =
      in_sets_[size_t(i)] + in_sets_[size_t(j)] - 2 * shared_[size_t(j)];
  return Int128(distances_.at(i, j)) * kDualScale - degree_[size_t(i)] -
         degree_[size_t(j)] - crossing;
}

int64_t ceil_scaled(Int128 scaled) {
  Int128 quotient = scaled / kDualScale;
  // Division truncates toward 0, which already rounds negatives up: -1.5 units gives -1, while 1.5
  // gives 1 and needs the increment.
  if (scaled % kDualScale > 0) {
    ++quotient;
  }
  const Int128 most = INT64_MAX;
  return static_cast<int64_t>(std::clamp(quotient, -most, most));
}

PricedBound price_every_pair(const Distances& distances,
                             const std::vector<Cut>& cuts,
                             const FixedDuals& duals,
                             const std::vector<std::vector<ListedPair>>& listed,
                             int32_t columns, size_t most_entering) {
  const int32_t n = distances.n();
  ReducedCosts reduced(distances, cuts, duals);
  PricedBound priced;
  priced.scaled = reduced.rows_part();
  priced.column_costs.assign(size_t(columns), 0);
  // The most negative pairs not listed, as a heap whose top is the least
  // negative kept: memory for most_entering of them, not for every pair.
  using Priced = std::pair<Int128, std::pair<int32_t, int32_t>>;
  std::vector<Priced> negative;
  for (int32_t i = 0; i < n; ++i) {
    reduced.start_row(i);
    auto next = listed[size_t(i)].begin();
    const auto end = listed[size_t(i)].end();
    for (int32_t j = i + 1; j < n; ++j) {
      const Int128 d = reduced.at(i, j);
      // One forward pass suffices because the list is sorted by j; an entry out of order would
      // block those after it.
      if (next != end && next->other == j) {
        priced.column_costs[size_t(next->column)] = d;
        // With d = -3, a free pair or one held at 1 adds -3, and one held at 0 adds nothing; with
        // d = 4, only one held at 1 adds.
        if (next->hold == PairHold::kAtOne ||
            (next->hold == PairHold::kFree && d < 0)) {
          priced.scaled += d;
        }
        ++next;
      } else if (d < 0) {
        // Counted whether or not the heap keeps the pair, so most_entering never affects the
        // bound.
        priced.scaled += d;
        const Priced pair{d, {i, j}};
        if (negative.size() < most_entering) {
          negative.push_back(pair);
          std::push_heap(negative.begin(), negative.end());
        } else if (!negative.empty() && pair < negative.front()) {
          std::pop_heap(negative.begin(), negative.end());
          negative.back() = pair;
          std::push_heap(negative.begin(), negative.end());
        }
      }
    }
  }
  priced.steps = int64_t(n) * (n - 1) / 2 + reduced.steps();
  // Ascending order puts the most negative first, with ties going by i, then j.
  std::sort_heap(negative.begin(), negative.end());
  for (const Priced& pair : negative) {
    priced.entering.push_back(pair.second);
  }
  priced.bound = ceil_scaled(priced.scaled);
  return priced;
}

}  // namespace gerador

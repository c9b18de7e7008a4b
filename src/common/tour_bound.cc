#include "tour_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gerador {
namespace {

constexpr int64_t kNoDistance = std::numeric_limits<int64_t>::max();

// Penalties are in units of 1/kPenaltyScale of a distance, fine enough for
// small steps, and coarse enough that a 1-tree of 2^31 distances of 2^31
// still fits in 64 bits.
constexpr int64_t kPenaltyScale = 1024;

// Volgenant and Jonker's direction: this much of the new subgradient, the
// rest of the previous one.
constexpr double kNewGradientShare = 0.6;
// The first step, as a share of the first 1-tree's mean edge.
constexpr double kFirstStepShare = 0.01;

// Pair-cost work that the default number of 1-trees may take: each 1-tree
// costs n^2 of them.
constexpr double kDefaultBoundWork = 1e9;
constexpr int kMostDefaultIterations = 1000;
constexpr int kLeastDefaultIterations = 10;

int64_t ceil_div(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  return quotient * denominator < numerator ? quotient + 1 : quotient;
}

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

using Edge = std::pair<int32_t, int32_t>;

// The least 1-tree under the penalties, in units of 1/kPenaltyScale:
// returns its cost less twice the penalties, its edges, and each city's
// degree in it.
int64_t least_one_tree(const Distances& distances,
                       const std::vector<int64_t>& penalty,
                       std::vector<Edge>* edges, std::vector<int>* degree) {
  const int32_t n = distances.n();
  const auto cost = [&](int32_t i, int32_t j) {
    return distances.at(i, j) * kPenaltyScale + penalty[size_t(i)] +
           penalty[size_t(j)];
  };
  std::fill(degree->begin(), degree->end(), 0);
  edges->clear();
  // Prim's algorithm on cities 1 to n-1, dense, as every pair is an edge:
  // one pass over the cities still out of the tree both lowers their reach
  // through the city just added and finds the next one to add.
  std::vector<int32_t> outside;
  std::vector<int64_t> reach;
  std::vector<int32_t> reached_from;
  for (int32_t j = 2; j < n; ++j) {
    outside.push_back(j);
    reach.push_back(cost(1, j));
    reached_from.push_back(1);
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
    ++(*degree)[size_t(added)];
    ++(*degree)[size_t(reached_from[nearest])];
    edges->emplace_back(added, reached_from[nearest]);
    outside[nearest] = outside.back();
    reach[nearest] = reach.back();
    reached_from[nearest] = reached_from.back();
    outside.pop_back();
    reach.pop_back();
    reached_from.pop_back();
    const int64_t added_penalty = penalty[size_t(added)];
    for (size_t k = 0; k < outside.size(); ++k) {
      const int32_t j = outside[k];
      const int64_t through_added = distances.at(added, j) * kPenaltyScale +
                                    added_penalty + penalty[size_t(j)];
      if (through_added < reach[k]) {
        reach[k] = through_added;
        reached_from[k] = added;
      }
    }
  }
  // City 0's two cheapest pairs close the 1-tree.
  int32_t cheapest = -1;
  int32_t second = -1;
  for (int32_t j = 1; j < n; ++j) {
    if (cheapest < 0 || cost(0, j) < cost(0, cheapest)) {
      second = cheapest;
      cheapest = j;
    } else if (second < 0 || cost(0, j) < cost(0, second)) {
      second = j;
    }
  }
  total += cost(0, cheapest) + cost(0, second);
  (*degree)[0] = 2;
  ++(*degree)[size_t(cheapest)];
  ++(*degree)[size_t(second)];
  edges->emplace_back(0, cheapest);
  edges->emplace_back(0, second);
  for (int64_t p : penalty) {
    total -= 2 * p;
  }
  return total;
}

// The cities in the order of the cycle that the edges form, every city
// having two of them.
std::vector<int32_t> cycle_of(const std::vector<Edge>& edges, int32_t n) {
  std::vector<std::vector<int32_t>> next(static_cast<size_t>(n));
  for (const Edge& edge : edges) {
    next[size_t(edge.first)].push_back(edge.second);
    next[size_t(edge.second)].push_back(edge.first);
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

}  // namespace

int64_t least_distance(const Distances& distances) {
  const int32_t n = distances.n();
  if (n < 2) {
    return 0;
  }
  int64_t least = kNoDistance;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      least = std::min(least, distances.at(i, j));
    }
  }
  return least;
}

int64_t least_distance_bound(const Distances& distances) {
  return least_distance(distances) * distances.n();
}

int64_t two_cheapest_bound(const Distances& distances) {
  const int32_t n = distances.n();
  int64_t twice = 0;
  for (int32_t i = 0; i < n; ++i) {
    int64_t cheapest = kNoDistance;
    int64_t second = kNoDistance;
    for (int32_t j = 0; j < n; ++j) {
      if (j == i) {
        continue;
      }
      const int64_t d = distances.at(i, j);
      if (d < cheapest) {
        second = cheapest;
        cheapest = d;
      } else if (d < second) {
        second = d;
      }
    }
    twice += cheapest + second;
  }
  return ceil_div(twice, 2);
}

HeldKarpResult held_karp_bound(const Distances& distances, int iterations,
                               int64_t enough) {
  const int32_t n = distances.n();
  std::vector<int64_t> penalty(size_t(n), 0);
  std::vector<int> degree(size_t(n), 0);
  std::vector<int> last_gradient(size_t(n), 0);
  std::vector<Edge> edges;
  HeldKarpResult result;
  result.bound = std::numeric_limits<int64_t>::min();
  double first_step = 0;
  for (int k = 0; k < iterations; ++k) {
    const int64_t tree = least_one_tree(distances, penalty, &edges, &degree);
    ++result.iterations;
    result.bound = std::max(result.bound, ceil_div(tree, kPenaltyScale));
    const bool tour =
        std::all_of(degree.begin(), degree.end(), [](int d) { return d == 2; });
    if (tour) {
      // A 1-tree is connected, so with every degree 2 it is one cycle.
      result.tour = cycle_of(edges, n);
      break;
    }
    if (result.bound >= enough) {
      break;
    }
    if (k == 0) {
      first_step = kFirstStepShare * static_cast<double>(tree) / n;
    }
    const double step = step_at(first_step, k, iterations);
    for (size_t i = 0; i < penalty.size(); ++i) {
      const int gradient = degree[i] - 2;
      penalty[i] +=
          std::llround(step * (kNewGradientShare * gradient +
                               (1 - kNewGradientShare) * last_gradient[i]));
      last_gradient[i] = gradient;
    }
  }
  return result;
}

std::vector<int32_t> exact_optimum(const Distances& distances) {
  const int32_t n = distances.n();
  if (n <= 3) {
    std::vector<int32_t> tour(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      tour[size_t(i)] = i;
    }
    return tour;
  }
  // shortest[set][end]: the shortest path from city 0 through the cities of
  // `set` (bit c-1 for city c), ending at `end`, a city of the set.
  const int32_t others = n - 1;
  const size_t sets = size_t{1} << others;
  std::vector<int64_t> shortest(sets * size_t(others), kNoDistance);
  std::vector<int8_t> before(sets * size_t(others), -1);
  for (int32_t c = 0; c < others; ++c) {
    shortest[(size_t{1} << c) * size_t(others) + size_t(c)] =
        distances.at(0, c + 1);
  }
  for (size_t set = 1; set < sets; ++set) {
    for (int32_t end = 0; end < others; ++end) {
      const int64_t here = shortest[set * size_t(others) + size_t(end)];
      if (!(set >> end & 1) || here == kNoDistance) {
        continue;
      }
      for (int32_t next = 0; next < others; ++next) {
        if (set >> next & 1) {
          continue;
        }
        const size_t to =
            (set | size_t{1} << next) * size_t(others) + size_t(next);
        const int64_t through = here + distances.at(end + 1, next + 1);
        if (through < shortest[to]) {
          shortest[to] = through;
          before[to] = static_cast<int8_t>(end);
        }
      }
    }
  }
  const size_t all = sets - 1;
  int32_t end = 0;
  int64_t best = kNoDistance;
  for (int32_t c = 0; c < others; ++c) {
    const int64_t closed =
        shortest[all * size_t(others) + size_t(c)] + distances.at(c + 1, 0);
    if (closed < best) {
      best = closed;
      end = c;
    }
  }
  std::vector<int32_t> tour;
  size_t set = all;
  for (int32_t c = end; c >= 0;) {
    tour.push_back(c + 1);
    const int32_t previous = before[set * size_t(others) + size_t(c)];
    set &= ~(size_t{1} << c);
    c = previous;
  }
  tour.push_back(0);
  std::reverse(tour.begin(), tour.end());
  return tour;
}

int default_bound_iterations(int32_t n) {
  const double per_tree = static_cast<double>(n) * n;
  const double fits = kDefaultBoundWork / std::max(per_tree, 1.0);
  return static_cast<int>(std::clamp(fits, double{kLeastDefaultIterations},
                                     double{kMostDefaultIterations}));
}

LowerBound best_lower_bound(const Distances& distances, int iterations,
                            int64_t enough) {
  const int32_t n = distances.n();
  LowerBound bound;
  bound.least = least_distance(distances);
  if (n <= 3) {
    bound.value = tour_length(distances, exact_optimum(distances));
    bound.proof = BoundProof::kOnlyTour;
    return bound;
  }
  if (n <= kMostCitiesSolvedExactly) {
    bound.value = tour_length(distances, exact_optimum(distances));
    bound.proof = BoundProof::kExact;
    return bound;
  }
  bound.value = bound.least * n;
  bound.proof = BoundProof::kLeastDistance;
  if (bound.value >= enough) {
    return bound;
  }
  const int64_t two_cheapest = two_cheapest_bound(distances);
  if (two_cheapest > bound.value) {
    bound.value = two_cheapest;
    bound.proof = BoundProof::kTwoCheapest;
  }
  if (bound.value >= enough || iterations <= 0) {
    return bound;
  }
  const HeldKarpResult held_karp =
      held_karp_bound(distances, iterations, enough);
  if (held_karp.bound > bound.value) {
    bound.value = held_karp.bound;
    bound.proof = held_karp.tour.empty() ? BoundProof::kHeldKarp
                                         : BoundProof::kHeldKarpTour;
    bound.iterations = held_karp.iterations;
    bound.tour = held_karp.tour;
  }
  return bound;
}

std::string proof_text(const LowerBound& bound) {
  switch (bound.proof) {
    case BoundProof::kOnlyTour:
      return "the only tour there is";
    case BoundProof::kExact:
      return "the shortest of every tour, by dynamic programming";
    case BoundProof::kLeastDistance:
      return "every distance is at least " + std::to_string(bound.least);
    case BoundProof::kTwoCheapest:
      return "each city's two cheapest pairs";
    case BoundProof::kHeldKarpTour:
      return "Held-Karp, " + std::to_string(bound.iterations) +
             " 1-trees, the last one a tour";
    case BoundProof::kHeldKarp:
      return "Held-Karp, " + std::to_string(bound.iterations) + " 1-trees";
  }
  return "";
}

}  // namespace gerador

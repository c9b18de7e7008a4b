#include "cheap_cycle.h"

#include <algorithm>

#include "splitmix.h"
#include "tour_bound.h"

namespace gerador {
namespace {

// Searches from this many starts, each for this many steps a city, before
// giving up: enough to find a cycle in gerador's instances from a thousand
// cities, where one exists, in milliseconds.
constexpr int kSearchStarts = 20;
constexpr int64_t kStepsPerCity = 50;

struct SearchRandom {
  uint64_t state = 0;
  // A number from 0 to below, nearly uniform for the small `below` used.
  uint32_t below(size_t below) {
    return static_cast<uint32_t>(splitmix_next(&state) % below);
  }
};

struct Pair {
  int32_t city;
  int64_t excess;  // its distance less the least
};

using SlackGraph = std::vector<std::vector<Pair>>;

// Each city's pairs within the slack, in the order of the other city; or
// false, once they pass `most` in all.
bool slack_graph(const Distances& distances, int64_t least, int64_t slack,
                 int64_t most, SlackGraph* slack_pairs) {
  const int32_t n = distances.n();
  slack_pairs->assign(static_cast<size_t>(n), {});
  // What each city's two cheapest pairs exceed the least by: a tour as
  // long as the bound of needs spends its slack on those cities alone.
  std::vector<int64_t> need(static_cast<size_t>(n), 0);
  if (slack > 0) {
    for (int32_t i = 0; i < n; ++i) {
      need[size_t(i)] = city_need(distances, i, least);
    }
  }
  int64_t pairs = 0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      const int64_t excess = distances.at(i, j) - least;
      if (excess <=
          std::min(slack, std::max(need[size_t(i)], need[size_t(j)]))) {
        if (++pairs > most) {
          slack_pairs->clear();
          return false;
        }
        (*slack_pairs)[size_t(i)].push_back({j, excess});
        (*slack_pairs)[size_t(j)].push_back({i, excess});
      }
    }
  }
  return true;
}

// The excess of the pair (a, b), which the graph holds.
int64_t excess_of(const SlackGraph& slack_pairs, int32_t a, int32_t b) {
  for (const Pair& pair : slack_pairs[size_t(a)]) {
    if (pair.city == b) {
      return pair.excess;
    }
  }
  return -1;
}

// A cycle through every city along the pairs, their excesses adding up to
// the slack at most, and true; or when the search gives up, the longest
// path it made, and false. The path's own excess, `used`, never passes
// the slack, so neither does the cycle's.
bool slack_cycle(const SlackGraph& slack_pairs, int64_t slack, int starts,
                 WorkBudget* budget, std::vector<int32_t>* longest) {
  const int32_t n = static_cast<int32_t>(slack_pairs.size());
  SearchRandom random;
  std::vector<int32_t> path;
  std::vector<int32_t> where(static_cast<size_t>(n));
  std::vector<int32_t> cheapest_unvisited;
  for (int start = 0; start < starts; ++start) {
    std::fill(where.begin(), where.end(), -1);
    path.assign(1, static_cast<int32_t>(random.below(size_t(n))));
    where[size_t(path[0])] = 0;
    int64_t used = 0;
    for (int64_t step = 0; step < kStepsPerCity * n; ++step) {
      const int32_t end = path.back();
      const std::vector<Pair>& around = slack_pairs[size_t(end)];
      if (!budget->spend(static_cast<int64_t>(around.size()) + 1)) {
        return false;
      }
      // The cities off the path that the slack left allows, of the least
      // excess.
      cheapest_unvisited.clear();
      int64_t cheapest = slack - used;
      for (const Pair& pair : around) {
        if (where[size_t(pair.city)] >= 0 || pair.excess > cheapest) {
          continue;
        }
        if (pair.excess < cheapest && !cheapest_unvisited.empty()) {
          cheapest_unvisited.clear();
        }
        cheapest = pair.excess;
        cheapest_unvisited.push_back(pair.city);
      }
      if (path.size() > longest->size()) {
        *longest = path;
      }
      if (!cheapest_unvisited.empty()) {
        const int32_t city =
            cheapest_unvisited[random.below(cheapest_unvisited.size())];
        where[size_t(city)] = static_cast<int32_t>(path.size());
        path.push_back(city);
        used += cheapest;
        continue;
      }
      if (around.empty()) {
        break;
      }
      if (int32_t(path.size()) == n) {
        const int64_t closing = excess_of(slack_pairs, end, path[0]);
        if (closing >= 0 && used + closing <= slack) {
          *longest = path;
          return true;
        }
      }
      const Pair& join = around[random.below(around.size())];
      const int32_t pivot = where[size_t(join.city)];
      // A city off the path is one the slack left could not take.
      if (pivot < 0 || pivot == int32_t(path.size()) - 2) {
        continue;
      }
      // The pair (pivot, pivot + 1) leaves the path; (end, pivot) joins it.
      const int64_t excess_after_rotation =
          used + join.excess -
          excess_of(slack_pairs, path[size_t(pivot)], path[size_t(pivot) + 1]);
      if (excess_after_rotation > slack) {
        continue;
      }
      used = excess_after_rotation;
      std::reverse(path.begin() + pivot + 1, path.end());
      for (size_t k = size_t(pivot) + 1; k < path.size(); ++k) {
        where[size_t(path[k])] = static_cast<int32_t>(k);
      }
      if (!budget->spend(static_cast<int64_t>(path.size()) - pivot)) {
        return false;
      }
    }
  }
  return false;
}

}  // namespace

bool cycle_within_slack(const Distances& distances, int64_t least,
                        int64_t slack, WorkBudget* budget,
                        std::vector<int32_t>* tour) {
  tour->clear();
  SlackGraph slack_pairs;
  const int64_t n = distances.n();
  budget->spend(n * n / 2);
  return slack_graph(distances, least, slack, kMostSlackPairsPerCity * n,
                     &slack_pairs) &&
         slack_cycle(slack_pairs, slack, kSearchStarts, budget, tour);
}

}  // namespace gerador

#include "optimal_tour.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "branch_and_bound.h"
#include "local_search.h"
#include "one_tree.h"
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

using Neighbours = std::vector<std::vector<int32_t>>;

// Each city's candidates for the local search: its pairs of least alpha.
constexpr int kCandidates = 8;
// The local search runs this many rounds before branch and bound, round r
// with n * 2^r kicks, and the bound's ascent goes on after each.
constexpr int kLocalSearchRounds = 2;
// The kicks' random source starts here, the same every run.
constexpr uint64_t kKickSeed = 0x6b69636b73;
// Branch and bound is tried only where the pairs that can still be in a
// shorter tour are at most this many a city; beyond, it could not end.
constexpr size_t kMostBranchPairs = 64;

Neighbours pairs_at(const Distances& distances, int64_t length) {
  const int32_t n = distances.n();
  Neighbours near(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      if (distances.at(i, j) == length) {
        near[size_t(i)].push_back(j);
        near[size_t(j)].push_back(i);
      }
    }
  }
  return near;
}

// The groups of cities joined by the pairs.
int group_count(const Neighbours& near) {
  std::vector<char> seen(near.size(), 0);
  std::vector<int32_t> pending;
  int groups = 0;
  for (size_t start = 0; start < near.size(); ++start) {
    if (seen[start]) {
      continue;
    }
    ++groups;
    seen[start] = 1;
    pending.push_back(static_cast<int32_t>(start));
    while (!pending.empty()) {
      const int32_t city = pending.back();
      pending.pop_back();
      for (int32_t next : near[size_t(city)]) {
        if (!seen[size_t(next)]) {
          seen[size_t(next)] = 1;
          pending.push_back(next);
        }
      }
    }
  }
  return groups;
}

// A cycle through every city along the pairs, and true; or when the search
// gives up, the longest path it made, and false. A path grows from its end
// while it can; when it cannot, the end is joined to a city of the path
// and what follows that city is reversed, which gives the path another end
// (Posa's rotation).
bool hamiltonian_cycle(const Neighbours& near, int starts,
                       std::vector<int32_t>* longest) {
  const int32_t n = static_cast<int32_t>(near.size());
  SearchRandom random;
  std::vector<int32_t> path;
  std::vector<int32_t> where(static_cast<size_t>(n));
  std::vector<int32_t> fresh;
  for (int start = 0; start < starts; ++start) {
    std::fill(where.begin(), where.end(), -1);
    path.assign(1, static_cast<int32_t>(random.below(size_t(n))));
    where[size_t(path[0])] = 0;
    for (int64_t step = 0; step < kStepsPerCity * n; ++step) {
      const int32_t end = path.back();
      const std::vector<int32_t>& around = near[size_t(end)];
      fresh.clear();
      for (int32_t city : around) {
        if (where[size_t(city)] < 0) {
          fresh.push_back(city);
        }
      }
      if (path.size() > longest->size()) {
        *longest = path;
      }
      if (!fresh.empty()) {
        const int32_t city = fresh[random.below(fresh.size())];
        where[size_t(city)] = static_cast<int32_t>(path.size());
        path.push_back(city);
        continue;
      }
      if (around.empty()) {
        break;
      }
      if (int32_t(path.size()) == n &&
          std::find(around.begin(), around.end(), path[0]) != around.end()) {
        *longest = path;
        return true;
      }
      const int32_t pivot = where[size_t(around[random.below(around.size())])];
      if (pivot == int32_t(path.size()) - 2) {
        continue;
      }
      std::reverse(path.begin() + pivot + 1, path.end());
      for (size_t k = size_t(pivot) + 1; k < path.size(); ++k) {
        where[size_t(path[k])] = static_cast<int32_t>(k);
      }
    }
  }
  return false;
}

// A tour from a path: the cities not on it appended one by one, each the
// nearest to the last.
std::vector<int32_t> patched(const Distances& distances,
                             std::vector<int32_t> path) {
  const int32_t n = distances.n();
  std::vector<char> on(size_t(n), 0);
  for (int32_t city : path) {
    on[size_t(city)] = 1;
  }
  std::vector<int32_t> off;
  for (int32_t city = 0; city < n; ++city) {
    if (!on[size_t(city)]) {
      off.push_back(city);
    }
  }
  if (path.empty() && !off.empty()) {
    path.push_back(off.front());
    off.erase(off.begin());
  }
  while (!off.empty()) {
    size_t nearest = 0;
    for (size_t k = 1; k < off.size(); ++k) {
      if (distances.at(path.back(), off[k]) <
          distances.at(path.back(), off[nearest])) {
        nearest = k;
      }
    }
    path.push_back(off[nearest]);
    off[nearest] = off.back();
    off.pop_back();
  }
  return path;
}

}  // namespace

LeastCycle least_distance_cycle(const Distances& distances) {
  const int32_t n = distances.n();
  LeastCycle found;
  const int64_t least = least_distance(distances);
  const std::string at = " at " + std::to_string(least);
  const Neighbours near = pairs_at(distances, least);
  for (int32_t city = 0; city < n; ++city) {
    const size_t pairs = near[size_t(city)].size();
    if (pairs < 2) {
      found.outcome = LeastCycleOutcome::kAbove;
      found.why = "city " + std::to_string(city + 1) + " has " +
                  (pairs == 0 ? "no pair" : "only one pair") + at +
                  ", so every tour is longer than " + std::to_string(least * n);
      break;
    }
  }
  const int groups = group_count(near);
  if (found.outcome != LeastCycleOutcome::kAbove && groups > 1) {
    found.outcome = LeastCycleOutcome::kAbove;
    found.why = "the pairs" + at + " fall into " + std::to_string(groups) +
                " separate groups of cities, so every tour is longer than " +
                std::to_string(least * n);
  }
  // Where no cycle can be, one start still gives a path to begin a tour.
  const bool above = found.outcome == LeastCycleOutcome::kAbove;
  if (hamiltonian_cycle(near, above ? 1 : kSearchStarts, &found.tour)) {
    found.outcome = LeastCycleOutcome::kFound;
  } else if (found.outcome != LeastCycleOutcome::kAbove) {
    found.why = "no tour along the pairs" + at + " was found after " +
                std::to_string(kSearchStarts) + " starts";
  }
  return found;
}

OptimalTour find_optimal_tour(const Distances& distances,
                              const SearchOptions& options) {
  const int32_t n = distances.n();
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(options.seconds));
  OptimalTour found;
  const auto proven = [&](std::vector<int32_t> tour, std::string why) {
    found.outcome = OptimalOutcome::kFound;
    found.tour = std::move(tour);
    found.length = tour_length(distances, found.tour);
    found.bound = found.length;
    found.why = std::move(why);
    return found;
  };
  if (n <= kMostCitiesSolvedExactly) {
    return proven(exact_optimum(distances),
                  n <= 3 ? "the only tour there is"
                         : "the shortest of every tour, by dynamic "
                           "programming");
  }
  LeastCycle cycle = least_distance_cycle(distances);
  const int64_t least = least_distance(distances);
  if (cycle.outcome == LeastCycleOutcome::kFound) {
    return proven(std::move(cycle.tour),
                  "every distance is at least " + std::to_string(least) +
                      " and every step of this tour is " +
                      std::to_string(least));
  }
  std::vector<int32_t> tour = options.start.empty()
                                  ? patched(distances, std::move(cycle.tour))
                                  : options.start;
  int64_t best = tour_length(distances, tour);
  Ascent ascent;
  const auto report = [&](int64_t nodes) {
    if (options.progress) {
      options.progress({std::max(ascent.bound, least * n), best, nodes});
    }
  };
  const auto held_karp_tour = [&] {
    return proven(ascent.tour, "Held-Karp's least 1-tree, after " +
                                   std::to_string(ascent.iterations) +
                                   " 1-trees, is this tour");
  };
  // The first candidates come from the 1-tree without penalties; each
  // round of the local search gives the ascent a closer target, and the
  // ascent the next round better candidates.
  ascent.penalty.assign(size_t(n), 0);
  ascent.bound = least * n;
  report(0);
  uint64_t random = kKickSeed;
  for (int round = 0; round < kLocalSearchRounds && best > ascent.bound;
       ++round) {
    const Candidates near =
        alpha_nearest(distances, ascent.penalty,
                      std::numeric_limits<int64_t>::max(), kCandidates);
    best = improve_tour(distances, near, int64_t{n} << round, ascent.bound,
                        deadline, &random, &tour);
    report(0);
    if (round == 0) {
      Ascent first = held_karp_toward(distances, best, deadline);
      if (first.bound > ascent.bound || !first.tour.empty()) {
        ascent = std::move(first);
      }
    } else {
      ascend(distances, best, deadline, &ascent);
    }
    if (!ascent.tour.empty()) {
      return held_karp_tour();
    }
    report(0);
  }
  found.tour = tour;
  found.length = best;
  found.bound = std::max(ascent.bound, least * n);
  if (best <= ascent.bound) {
    return proven(std::move(tour), "Held-Karp's bound, after " +
                                       std::to_string(ascent.iterations) +
                                       " 1-trees, is its length");
  }
  if (Clock::now() >= deadline) {
    return found;
  }
  const std::vector<std::vector<int32_t>> pairs =
      alpha_nearest(distances, ascent.penalty, best, 0);
  size_t kept = 0;
  for (const auto& row : pairs) {
    kept += row.size();
  }
  if (kept > kMostBranchPairs * size_t(n)) {
    return found;
  }
  const BranchSearch search = branch_and_bound(distances, pairs, ascent.penalty,
                                               deadline, report, &best, &tour);
  found.tour = tour;
  found.length = best;
  if (!search.proven) {
    return found;
  }
  if (search.nodes == 0) {
    return proven(std::move(tour),
                  "Held-Karp's bound " + std::to_string(ascent.bound) +
                      " leaves a city fewer than two pairs that a shorter "
                      "tour could take");
  }
  return proven(std::move(tour),
                "branch and bound on 1-trees, " + std::to_string(search.nodes) +
                    (search.nodes == 1 ? " subproblem" : " subproblems") +
                    ", from Held-Karp's bound " + std::to_string(ascent.bound));
}

std::string undecided_text(const OptimalTour& found, double seconds) {
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", seconds);
  return std::string("undecided after ") + limit +
         " s: the shortest tour found is " + std::to_string(found.length) +
         " long, " + gap_text(found.length, found.bound);
}

std::string optimal_tour_text(const std::string& name,
                              const OptimalTour& found) {
  std::string text =
      "NAME: " + name + "\nTYPE: TOUR\nCOMMENT: optimal tour, " + "length " +
      std::to_string(found.length) + ": " + found.why +
      "\nDIMENSION: " + std::to_string(found.tour.size()) + "\nTOUR_SECTION\n";
  for (int32_t city : found.tour) {
    text += std::to_string(city + 1);
    text += '\n';
  }
  text += "-1\nEOF\n";
  return text;
}

}  // namespace gerador

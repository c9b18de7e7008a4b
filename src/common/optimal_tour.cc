#include "optimal_tour.h"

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

using Neighbours = std::vector<std::vector<int32_t>>;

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

// A cycle through every city along the pairs, or an empty one when the
// search gives up. A path grows from its end while it can; when it cannot,
// the end is joined to a city of the path and what follows that city is
// reversed, which gives the path another end (Posa's rotation).
std::vector<int32_t> hamiltonian_cycle(const Neighbours& near) {
  const int32_t n = static_cast<int32_t>(near.size());
  SearchRandom random;
  std::vector<int32_t> path;
  std::vector<int32_t> where(static_cast<size_t>(n));
  std::vector<int32_t> fresh;
  for (int start = 0; start < kSearchStarts; ++start) {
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
      if (!fresh.empty()) {
        const int32_t city = fresh[random.below(fresh.size())];
        where[size_t(city)] = static_cast<int32_t>(path.size());
        path.push_back(city);
        continue;
      }
      if (int32_t(path.size()) == n &&
          std::find(around.begin(), around.end(), path[0]) != around.end()) {
        return path;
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
  return {};
}

}  // namespace

OptimalTour find_optimal_tour(const Distances& distances) {
  const int32_t n = distances.n();
  OptimalTour found;
  if (n <= kMostCitiesSolvedExactly) {
    found.outcome = OptimalOutcome::kFound;
    found.tour = exact_optimum(distances);
    found.length = tour_length(distances, found.tour);
    found.why = "the shortest of every tour, by dynamic programming";
    return found;
  }
  const int64_t least = least_distance(distances);
  const std::string at = " at " + std::to_string(least);
  const Neighbours near = pairs_at(distances, least);
  for (int32_t city = 0; city < n; ++city) {
    const size_t pairs = near[size_t(city)].size();
    if (pairs < 2) {
      found.outcome = OptimalOutcome::kAbove;
      found.why = "city " + std::to_string(city + 1) + " has " +
                  (pairs == 0 ? "no pair" : "only one pair") + at +
                  ", so every tour is longer than " + std::to_string(least * n);
      return found;
    }
  }
  const int groups = group_count(near);
  if (groups > 1) {
    found.outcome = OptimalOutcome::kAbove;
    found.why = "the pairs" + at + " fall into " + std::to_string(groups) +
                " separate groups of cities, so every tour is longer than " +
                std::to_string(least * n);
    return found;
  }
  found.tour = hamiltonian_cycle(near);
  if (found.tour.empty()) {
    found.why = "no tour along the pairs" + at + " was found after " +
                std::to_string(kSearchStarts) + " starts";
    return found;
  }
  found.outcome = OptimalOutcome::kFound;
  found.length = least * n;
  found.why = "every distance is at least " + std::to_string(least) +
              " and every step of this tour is " + std::to_string(least);
  return found;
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

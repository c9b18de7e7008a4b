#include "tsp_cuts.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <set>
#include <utility>

namespace gerador {
namespace {

// Cities joined by pairs: each city's group's representative.
class Groups {
 public:
  explicit Groups(int32_t n) : parent_(size_t(n)) {
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  int32_t of(int32_t city) {
    while (parent_[size_t(city)] != city) {
      parent_[size_t(city)] = parent_[size_t(parent_[size_t(city)])];
      city = parent_[size_t(city)];
    }
    return city;
  }
  void join(int32_t a, int32_t b) {
    a = of(a);
    b = of(b);
    if (a != b) {
      parent_[size_t(std::max(a, b))] = std::min(a, b);
    }
  }
  // The groups' cities, each group sorted, groups by their least city.
  std::vector<std::vector<int32_t>> members() {
    const int32_t n = static_cast<int32_t>(parent_.size());
    std::vector<std::vector<int32_t>> by_root(size_t(n),
                                              std::vector<int32_t>{});
    for (int32_t city = 0; city < n; ++city) {
      by_root[size_t(of(city))].push_back(city);
    }
    std::vector<std::vector<int32_t>> groups;
    for (auto& group : by_root) {
      if (!group.empty()) {
        groups.push_back(std::move(group));
      }
    }
    return groups;
  }

 private:
  std::vector<int32_t> parent_;
};

// The smaller side of the cut that `set` (sorted) makes among n cities:
// the same inequality, with fewer cities to list; of two halves, the one
// with city 0, so that each cut has one form.
std::vector<int32_t> smaller_side(std::vector<int32_t> set, int32_t n) {
  if (2 * int64_t(set.size()) < n ||
      (2 * int64_t(set.size()) == n && set[0] == 0)) {
    return set;
  }
  std::vector<char> inside(size_t(n), 0);
  for (int32_t city : set) {
    inside[size_t(city)] = 1;
  }
  std::vector<int32_t> rest;
  for (int32_t city = 0; city < n; ++city) {
    if (!inside[size_t(city)]) {
      rest.push_back(city);
    }
  }
  return rest;
}

Cut subtour(std::vector<int32_t> set, int32_t n) {
  Cut cut;
  cut.kind = CutKind::kSubtour;
  std::sort(set.begin(), set.end());
  cut.sets.push_back(smaller_side(std::move(set), n));
  cut.rhs = 2;
  return cut;
}

// A weighted graph whose nodes are sets of cities, merged two at a time.
struct ShrunkGraph {
  std::vector<std::vector<std::pair<int32_t, double>>> adjacent;  // sorted
  std::vector<std::vector<int32_t>> members;
  std::vector<char> alive;
};

// Adds w to node's entry for `other`, keeping the list sorted.
void add_weight(std::vector<std::pair<int32_t, double>>* list, int32_t other,
                double w) {
  auto at = std::lower_bound(list->begin(), list->end(),
                             std::make_pair(other, -1e300));
  if (at != list->end() && at->first == other) {
    at->second += w;
  } else {
    list->insert(at, {other, w});
  }
}

void remove_entry(std::vector<std::pair<int32_t, double>>* list,
                  int32_t other) {
  auto at = std::lower_bound(list->begin(), list->end(),
                             std::make_pair(other, -1e300));
  if (at != list->end() && at->first == other) {
    list->erase(at);
  }
}

// Merges node t into node s.
void merge(ShrunkGraph* graph, int32_t s, int32_t t) {
  auto& from = graph->adjacent[size_t(t)];
  for (const auto& [other, w] : from) {
    auto& list = graph->adjacent[size_t(other)];
    remove_entry(&list, t);
    if (other != s) {
      add_weight(&list, s, w);
      add_weight(&graph->adjacent[size_t(s)], other, w);
    }
  }
  remove_entry(&graph->adjacent[size_t(s)], t);
  from.clear();
  auto& into = graph->members[size_t(s)];
  const auto& moved = graph->members[size_t(t)];
  into.insert(into.end(), moved.begin(), moved.end());
  graph->members[size_t(t)].clear();
  graph->alive[size_t(t)] = 0;
}

// Stoer and Wagner: each phase orders the nodes by maximum adjacency; the
// last node's weight to the rest is the least cut between it and the one
// before it, which are then merged. The least of the phases' cuts is the
// least cut of all. Every phase's cut below 2 is kept.
std::vector<Cut> phase_cuts_below_two(ShrunkGraph graph, int32_t n,
                                      WorkBudget* budget) {
  std::vector<Cut> cuts;
  const int32_t nodes = static_cast<int32_t>(graph.members.size());
  int32_t left = nodes;
  std::vector<double> key(static_cast<size_t>(nodes));
  std::vector<char> added(static_cast<size_t>(nodes));
  while (left > 1) {
    std::fill(key.begin(), key.end(), 0.0);
    std::fill(added.begin(), added.end(), 0);
    using Entry = std::pair<double, int32_t>;
    auto later = [](const Entry& x, const Entry& y) {
      return x.first < y.first || (x.first == y.first && x.second > y.second);
    };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> heap(later);
    for (int32_t v = 0; v < nodes; ++v) {
      if (graph.alive[size_t(v)]) {
        heap.push({0.0, v});
      }
    }
    int32_t before = -1;
    int32_t last = -1;
    int64_t steps = 0;
    for (int32_t count = 0; count < left;) {
      const auto [weight, v] = heap.top();
      heap.pop();
      ++steps;
      if (added[size_t(v)] || weight != key[size_t(v)]) {
        continue;
      }
      added[size_t(v)] = 1;
      ++count;
      before = last;
      last = v;
      for (const auto& [other, w] : graph.adjacent[size_t(v)]) {
        ++steps;
        if (!added[size_t(other)]) {
          key[size_t(other)] += w;
          heap.push({key[size_t(other)], other});
        }
      }
    }
    if (key[size_t(last)] < 2 - kLpTolerance) {
      cuts.push_back(subtour(graph.members[size_t(last)], n));
    }
    merge(&graph, before, last);
    --left;
    if (!budget->spend(steps * 8)) {
      break;
    }
  }
  return cuts;
}

}  // namespace

int32_t crossings(const std::vector<std::vector<char>>& inside, int32_t i,
                  int32_t j) {
  int32_t count = 0;
  for (const auto& set : inside) {
    count += set[size_t(i)] != set[size_t(j)];
  }
  return count;
}

double cut_value(const Cut& cut, int32_t n,
                 const std::vector<SupportPair>& support) {
  std::vector<std::vector<char>> inside(cut.sets.size(),
                                        std::vector<char>(size_t(n), 0));
  for (size_t k = 0; k < cut.sets.size(); ++k) {
    for (int32_t city : cut.sets[k]) {
      inside[k][size_t(city)] = 1;
    }
  }
  double value = 0;
  for (const SupportPair& pair : support) {
    value += pair.x * crossings(inside, pair.a, pair.b);
  }
  return value;
}

std::vector<Cut> violated_subtours(int32_t n,
                                   const std::vector<SupportPair>& support,
                                   WorkBudget* budget) {
  Groups components(n);
  for (const SupportPair& pair : support) {
    if (pair.x > kLpTolerance) {
      components.join(pair.a, pair.b);
    }
  }
  std::vector<std::vector<int32_t>> parts = components.members();
  budget->spend(int64_t(support.size()) + n);
  if (parts.size() > 1) {
    // The largest component's cut is the others' together: left out.
    const auto largest = std::max_element(
        parts.begin(), parts.end(),
        [](const auto& x, const auto& y) { return x.size() < y.size(); });
    std::vector<Cut> cuts;
    for (auto part = parts.begin(); part != parts.end(); ++part) {
      if (part != largest) {
        cuts.push_back(subtour(std::move(*part), n));
      }
    }
    return cuts;
  }
  Groups shrunk(n);
  for (const SupportPair& pair : support) {
    if (pair.x >= 1 - kLpTolerance) {
      shrunk.join(pair.a, pair.b);
    }
  }
  ShrunkGraph graph;
  graph.members = shrunk.members();
  const size_t nodes = graph.members.size();
  if (nodes < 2) {
    return {};
  }
  std::vector<int32_t> node_of(static_cast<size_t>(n));
  for (size_t k = 0; k < nodes; ++k) {
    for (int32_t city : graph.members[k]) {
      node_of[size_t(city)] = static_cast<int32_t>(k);
    }
  }
  graph.adjacent.resize(nodes);
  graph.alive.assign(nodes, 1);
  for (const SupportPair& pair : support) {
    const int32_t a = node_of[size_t(pair.a)];
    const int32_t b = node_of[size_t(pair.b)];
    if (a != b && pair.x > kLpTolerance) {
      add_weight(&graph.adjacent[size_t(a)], b, pair.x);
      add_weight(&graph.adjacent[size_t(b)], a, pair.x);
    }
  }
  return phase_cuts_below_two(std::move(graph), n, budget);
}

std::vector<Cut> violated_blossoms(int32_t n,
                                   const std::vector<SupportPair>& support) {
  Groups handles(n);
  std::vector<char> fractional_city(size_t(n), 0);
  for (const SupportPair& pair : support) {
    if (pair.x > kLpTolerance && pair.x < 1 - kLpTolerance) {
      handles.join(pair.a, pair.b);
      fractional_city[size_t(pair.a)] = 1;
      fractional_city[size_t(pair.b)] = 1;
    }
  }
  std::vector<Cut> cuts;
  std::set<std::vector<int32_t>> handles_taken;
  for (std::vector<int32_t>& handle : handles.members()) {
    if (!fractional_city[size_t(handle[0])]) {
      continue;
    }
    std::vector<char> inside(size_t(n), 0);
    for (int32_t city : handle) {
      inside[size_t(city)] = 1;
    }
    double boundary = 0;
    std::vector<std::pair<int32_t, int32_t>> teeth;
    std::vector<char> in_tooth(size_t(n), 0);
    bool disjoint = true;
    for (const SupportPair& pair : support) {
      if (inside[size_t(pair.a)] == inside[size_t(pair.b)]) {
        continue;
      }
      boundary += pair.x;
      if (pair.x >= 1 - kLpTolerance) {
        disjoint =
            disjoint && !in_tooth[size_t(pair.a)] && !in_tooth[size_t(pair.b)];
        in_tooth[size_t(pair.a)] = in_tooth[size_t(pair.b)] = 1;
        teeth.emplace_back(pair.a, pair.b);
      }
    }
    const int64_t k = static_cast<int64_t>(teeth.size());
    if (!disjoint || k < 3 || k % 2 == 0) {
      continue;
    }
    Cut cut;
    cut.kind = CutKind::kBlossom;
    // A comb's handle and its complement make the same inequality.
    cut.sets.push_back(smaller_side(std::move(handle), n));
    if (!handles_taken.insert(cut.sets[0]).second) {
      continue;
    }
    for (const auto& [a, b] : teeth) {
      cut.sets.push_back({std::min(a, b), std::max(a, b)});
    }
    cut.rhs = 3 * k + 1;
    if (cut_value(cut, n, support) < double(cut.rhs) - kLpTolerance) {
      cuts.push_back(std::move(cut));
    }
  }
  return cuts;
}

}  // namespace gerador

#include "tsp_cuts.h"

#include <algorithm>
#include <queue>
#include <set>
#include <utility>

#include "city_groups.h"

namespace gerador {
namespace {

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

// Dinic's maximum flow on an undirected graph: each edge's capacity both
// ways.
class FlowGraph {
 public:
  explicit FlowGraph(int32_t nodes) : first_(size_t(nodes), -1) {}

  void add_edge(int32_t a, int32_t b, double capacity) {
    arcs_.push_back({b, first_[size_t(a)], capacity, 0});
    first_[size_t(a)] = int32_t(arcs_.size()) - 1;
    arcs_.push_back({a, first_[size_t(b)], capacity, 0});
    first_[size_t(b)] = int32_t(arcs_.size()) - 1;
  }

  int32_t nodes() const { return int32_t(first_.size()); }

  // The least cut between s and t: its value, and *source_side the nodes
  // that s reaches in the residual graph. Counts its arcs looked at into
  // *steps.
  double least_cut(int32_t s, int32_t t, std::vector<char>* source_side,
                   int64_t* steps) {
    for (Arc& arc : arcs_) {
      arc.flow = 0;
    }
    double total = 0;
    while (levels_from(s, steps) && level_[size_t(t)] >= 0) {
      next_.assign(first_.begin(), first_.end());
      for (;;) {
        const double pushed = push(s, t, 1e300, steps);
        if (pushed <= 0) {
          break;
        }
        total += pushed;
      }
    }
    source_side->assign(first_.size(), 0);
    for (size_t v = 0; v < first_.size(); ++v) {
      (*source_side)[v] = level_[v] >= 0;
    }
    return total;
  }

 private:
  struct Arc {
    int32_t to;
    int32_t next;
    double capacity;
    double flow;
  };

  static constexpr double kSaturated = 1e-12;

  bool levels_from(int32_t s, int64_t* steps) {
    level_.assign(first_.size(), -1);
    std::vector<int32_t> queue{s};
    level_[size_t(s)] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
      const int32_t v = queue[head];
      for (int32_t a = first_[size_t(v)]; a >= 0; a = arcs_[size_t(a)].next) {
        ++*steps;
        const Arc& arc = arcs_[size_t(a)];
        if (arc.capacity - arc.flow > kSaturated &&
            level_[size_t(arc.to)] < 0) {
          level_[size_t(arc.to)] = level_[size_t(v)] + 1;
          queue.push_back(arc.to);
        }
      }
    }
    return true;
  }

  double push(int32_t v, int32_t t, double most, int64_t* steps) {
    if (v == t) {
      return most;
    }
    for (int32_t& a = next_[size_t(v)]; a >= 0; a = arcs_[size_t(a)].next) {
      ++*steps;
      Arc& arc = arcs_[size_t(a)];
      if (arc.capacity - arc.flow > kSaturated &&
          level_[size_t(arc.to)] == level_[size_t(v)] + 1) {
        const double pushed =
            push(arc.to, t, std::min(most, arc.capacity - arc.flow), steps);
        if (pushed > 0) {
          arc.flow += pushed;
          arcs_[size_t(a ^ 1)].flow -= pushed;
          return pushed;
        }
      }
    }
    return 0;
  }

  std::vector<Arc> arcs_;
  std::vector<int32_t> first_;
  std::vector<int32_t> next_;
  std::vector<int32_t> level_;
};

}  // namespace

PointWeights::PointWeights(int32_t n, const std::vector<SupportPair>& support)
    : pairs_of_city_(static_cast<size_t>(n)),
      inside_(static_cast<size_t>(n), 0) {
  for (const SupportPair& pair : support) {
    pairs_of_city_[size_t(pair.a)].emplace_back(pair.b, pair.x);
    pairs_of_city_[size_t(pair.b)].emplace_back(pair.a, pair.x);
  }
}

double PointWeights::cut_value(const Cut& cut) {
  double value = 0;
  for_each_crossing(cut, pairs_of_city_, &inside_,
                    [&value](double x) { value += x; });
  return value;
}

double cut_value(const Cut& cut, int32_t n,
                 const std::vector<SupportPair>& support) {
  return PointWeights(n, support).cut_value(cut);
}

std::vector<Cut> violated_subtours(int32_t n,
                                   const std::vector<SupportPair>& support,
                                   WorkBudget* budget) {
  CityGroups components(n);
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
  CityGroups shrunk(n);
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
  CityGroups handles(n);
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
  PointWeights weights(n, support);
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
    if (weights.cut_value(cut) < double(cut.rhs) - kLpTolerance) {
      cuts.push_back(std::move(cut));
    }
  }
  return cuts;
}

std::vector<Cut> violated_blossoms_exactly(
    int32_t n, const std::vector<SupportPair>& support, WorkBudget* budget) {
  // A fractional pair k gets a splitting node: x toward its end a, 1 - x
  // toward b. A pair at 1 needs none: its node, joined to a by 1 and to b
  // by 0, lies with a in every cut below 1, so it is a itself, and the
  // pair a tooth wherever the cut parts a from b. Odd: every splitting
  // node, and each city at the 1 - x side of an odd number of pairs.
  std::vector<int32_t> split_of(support.size(), -1);
  int32_t nodes = n;
  for (size_t k = 0; k < support.size(); ++k) {
    if (support[k].x < 1 - kLpTolerance) {
      split_of[k] = nodes++;
    }
  }
  FlowGraph graph(nodes);
  std::vector<char> odd(size_t(nodes), 0);
  for (size_t k = 0; k < support.size(); ++k) {
    const SupportPair& pair = support[k];
    const int32_t split = split_of[k];
    if (split >= 0) {
      graph.add_edge(pair.a, split, pair.x);
      graph.add_edge(split, pair.b, 1 - pair.x);
      odd[size_t(split)] = 1;
    } else {
      odd[size_t(pair.a)] ^= 1;
    }
    odd[size_t(pair.b)] ^= 1;
  }
  std::vector<Cut> cuts;
  std::set<std::vector<int32_t>> handles_taken;
  PointWeights weights(n, support);
  std::vector<int32_t> parent(size_t(nodes), 0);
  std::vector<char> side;
  for (int32_t s = 1; s < nodes; ++s) {
    int64_t steps = nodes;
    const int32_t t = parent[size_t(s)];
    const double value = graph.least_cut(s, t, &side, &steps);
    int32_t parity = 0;
    for (int32_t v = 0; v < nodes; ++v) {
      if (side[size_t(v)]) {
        parity ^= odd[size_t(v)];
        if (v > s && parent[size_t(v)] == t) {
          parent[size_t(v)] = s;
        }
      }
    }
    if (parity && value < 1 - kLpTolerance) {
      Cut cut;
      cut.kind = CutKind::kBlossom;
      std::vector<int32_t> handle;
      for (int32_t city = 0; city < n; ++city) {
        if (side[size_t(city)]) {
          handle.push_back(city);
        }
      }
      for (size_t k = 0; k < support.size(); ++k) {
        // A tooth where the 1 - x side of its pair is cut.
        const int32_t toward_b = split_of[k] >= 0 ? split_of[k] : support[k].a;
        if (side[size_t(toward_b)] != side[size_t(support[k].b)]) {
          cut.sets.push_back({std::min(support[k].a, support[k].b),
                              std::max(support[k].a, support[k].b)});
        }
      }
      const int64_t teeth = int64_t(cut.sets.size());
      if (!handle.empty() && int32_t(handle.size()) < n && teeth >= 3 &&
          teeth % 2 == 1) {
        cut.sets.insert(cut.sets.begin(), smaller_side(std::move(handle), n));
        cut.rhs = 3 * teeth + 1;
        if (handles_taken.insert(cut.sets[0]).second &&
            weights.cut_value(cut) < double(cut.rhs) - kLpTolerance) {
          cuts.push_back(std::move(cut));
        }
      }
    }
    if (!budget->spend(steps * 4)) {
      break;
    }
  }
  return cuts;
}

}  // namespace gerador

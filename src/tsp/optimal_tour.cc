#include "optimal_tour.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <numeric>
#include <utility>

#include "branch_and_bound.h"
#include "branch_and_cut.h"
#include "cheap_cycle.h"
#include "floor_cycle.h"
#include "local_search.h"
#include "one_tree.h"
#include "tour_bound.h"

namespace gerador {
namespace {

// Each city's candidates for the local search: its pairs of least alpha.
constexpr int kCandidates = 8;
// Each city's pairs in the linear programme from the start: its pairs of
// least alpha; the rest enter as their reduced costs call for them.
constexpr int kCutCandidates = 5;
// The local search runs this many rounds before branch and bound, round r
// with n * 2^r kicks, and the bound's ascent goes on after each.
constexpr int kLocalSearchRounds = 2;
// The kicks' random source starts here, the same every run.
constexpr uint64_t kKickSeed = 0x6b69636b73;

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

// One search: the shortest tour found, the best bound proven and what
// proves it. Each step may end it: proven once the two meet.
class Search {
 public:
  Search(const Distances& distances, const SearchOptions& options)
      : distances_(distances),
        n_(distances.n()),
        options_(options),
        budget_(options.effort, options.seconds, options.stop) {}

  int64_t effort_used() const { return budget_.used(); }

  OptimalTour run() {
    if (n_ <= kMostCitiesSolvedExactly) {
      return solved_exactly();
    }
    if (distances_.source() != nullptr) {
      return search_by_floor_cycle(distances_.source()->least_possible());
    }
    if (proven_by_least_distance() || cycle_within(0) ||
        proven_by_needs_bounds() || cycle_within_the_bound() ||
        proven_by_first_tour() || local_search_with_ascent()) {
      return found_;
    }
    if (budget_.spent()) {
      return undecided(budget_end_text(budget_));
    }
    if (!proven_by_cutting_planes()) {
      branch_and_bound_on_reduced_pairs();
    }
    return found_;
  }

 private:
  OptimalTour solved_exactly() {
    offer(exact_optimum(distances_));
    raise_bound(best_, n_ <= 3 ? kOnlyTourProof : kExactProof);
    return found_;
  }

  // Distances computed on demand are too many to look at each: the least
  // distance is the source's own floor, known without a look, and the
  // only tour sought is one of steps at that floor, found pair by pair.
  // Where none is found, the start tour, or the cities in order, is the
  // shortest tour found.
  OptimalTour search_by_floor_cycle(int32_t floor) {
    least_ = floor;
    raise_to_least_steps();
    if (!options_.start.empty() && offer(options_.start)) {
      return found_;
    }
    std::vector<int32_t> cycle = find_floor_cycle(distances_, floor, &budget_);
    if (!cycle.empty()) {
      offer(std::move(cycle));
      return found_;
    }
    if (found_.tour.empty()) {
      std::vector<int32_t> in_order(static_cast<size_t>(n_));
      std::iota(in_order.begin(), in_order.end(), 0);
      offer(std::move(in_order));
    }
    return undecided(budget_.spent()
                         ? budget_end_text(budget_)
                         : "where rotations found no cycle of steps of " +
                               std::to_string(floor));
  }

  // Every tour takes n steps, none below the least distance: proven where
  // a tour of such steps alone is found.
  void raise_to_least_steps() {
    raise_bound(least_ * n_, "every distance is at least " +
                                 std::to_string(least_) +
                                 " and every step of this tour is " +
                                 std::to_string(least_));
  }

  // Every tour takes n steps of the least distance at least: one look at
  // each pair. True when the start tour meets it.
  bool proven_by_least_distance() {
    least_ = least_distance(distances_);
    raise_to_least_steps();
    budget_.spend(int64_t{n_} * n_ / 2);
    return !options_.start.empty() && offer(options_.start);
  }

  // Every tour leaves and reaches each city by two of its pairs, and the
  // needs that leaves are covered by steps that serve one city or two:
  // one more look at each pair. True when a tour found meets them.
  bool proven_by_needs_bounds() {
    const int64_t two_cheapest = two_cheapest_bound(distances_);
    const int64_t cover = cheapest_cover_bound(distances_);
    budget_.spend(int64_t{n_} * n_);
    return raise_bound(two_cheapest,
                       "each city's two cheapest pairs make "
                       "every tour at least " +
                           std::to_string(two_cheapest) + " long") ||
           raise_bound(cover,
                       "each city's two cheapest pairs, and the pairs "
                       "that could serve two cities short of them, "
                       "make every tour at least " +
                           std::to_string(cover) + " long");
  }

  // A tour whose steps exceed the least distance by no more than the
  // bound's slack over n times it is as long as the bound, so shortest.
  // Where none is found, the longest path of the search is kept, to start
  // the local search from.
  bool cycle_within(int64_t slack) {
    std::vector<int32_t> cycle;
    if (cycle_within_slack(distances_, least_, slack, &budget_, &cycle)) {
      return offer(std::move(cycle));
    }
    if (cycle.size() > longest_path_.size()) {
      longest_path_ = std::move(cycle);
    }
    return false;
  }

  // The bound's slack, once the needs have raised it, tried too.
  bool cycle_within_the_bound() {
    return bound_ > least_ * n_ && cycle_within(bound_ - least_ * n_);
  }

  // The local search starts from the tour given, or else from the longest
  // path, patched by nearest neighbours.
  bool proven_by_first_tour() {
    return options_.start.empty() &&
           offer(patched(distances_, std::move(longest_path_)));
  }

  // Chained Lin-Kernighan along the alpha-nearest pairs, each round with
  // the ascent of Held and Karp's bound toward the best tour after it;
  // each round's candidates come from the ascent's penalties.
  bool local_search_with_ascent() {
    ascent_.penalty.assign(size_t(n_), 0);
    ascent_.bound = least_ * n_;
    report(0);
    uint64_t random = kKickSeed;
    for (int round = 0; round < kLocalSearchRounds && !budget_.spent();
         ++round) {
      const Candidates candidates =
          alpha_nearest(distances_, ascent_.penalty,
                        std::numeric_limits<int64_t>::max(), kCandidates);
      std::vector<int32_t> tour = found_.tour;
      improve_tour(distances_, candidates, int64_t{n_} << round, bound_,
                   &budget_, &random, &tour);
      if (offer(std::move(tour))) {
        return true;
      }
      if (round == 0) {
        Ascent first = held_karp_toward(distances_, best_, &budget_);
        if ((first.bound && *first.bound > *ascent_.bound) ||
            !first.tour.empty()) {
          ascent_ = std::move(first);
        }
      } else {
        ascend(distances_, best_, &budget_, &ascent_);
      }
      if (!ascent_.tour.empty()) {
        offer(ascent_.tour);
        raise_bound(*ascent_.bound, "Held-Karp's least 1-tree, after " +
                                        std::to_string(ascent_.iterations) +
                                        " 1-trees, is this tour");
        return true;
      }
      if (raise_bound(*ascent_.bound, "Held-Karp's bound, after " +
                                          std::to_string(ascent_.iterations) +
                                          " 1-trees, is its length")) {
        return true;
      }
    }
    return false;
  }

  // Branch and cut on the linear programme, from each city's pairs of
  // least alpha: true once it has decided, proven or spent the budget;
  // false where this build has no LP solver, the instance is too large
  // for pricing every pair, the solver gave up, or the programme's root
  // bound is no better than Held-Karp's (as on gerador's instances, whose
  // many equal distances leave the programme many optimal points that
  // are not tours), and 1-trees go on.
  bool proven_by_cutting_planes() {
    if (!have_cutting_planes() || n_ > kMostCutCities) {
      return false;
    }
    const Candidates candidates =
        alpha_nearest(distances_, ascent_.penalty,
                      std::numeric_limits<int64_t>::max(), kCutCandidates);
    int64_t length = best_;
    std::vector<int32_t> tour = found_.tour;
    uint64_t random = kKickSeed;
    const TourImprover improve = [&](const Candidates& near, int64_t* best,
                                     std::vector<int32_t>* best_tour) {
      std::vector<int32_t> improved = *best_tour;
      const int64_t improved_length = improve_tour(
          distances_, near, n_, bound_, &budget_, &random, &improved);
      if (improved_length < *best) {
        *best = improved_length;
        *best_tour = std::move(improved);
      }
    };
    const CutSearch search =
        branch_and_cut(distances_, candidates, bound_, &budget_, report_nodes_,
                       improve, &length, &tour);
    offer(std::move(tour));
    if (search.gave_up && !budget_.spent()) {
      return false;
    }
    if (raise_bound(search.bound, cut_search_text(search))) {
      return true;
    }
    undecided(budget_end_text(budget_));
    return true;
  }

  // Reduced costs, then Volgenant and Jonker's branch and bound over the
  // pairs that can still be in a shorter tour.
  void branch_and_bound_on_reduced_pairs() {
    const std::vector<std::vector<int32_t>> pairs =
        alpha_nearest(distances_, ascent_.penalty, best_, 0);
    // Each pair is in both its cities' lists, or in one where the other
    // keeps it out. The effort decides how far the search goes; it is not
    // started where not even its first 1-tree fits in what is left.
    int64_t listed = 0;
    for (const auto& row : pairs) {
      listed += static_cast<int64_t>(row.size());
    }
    if (!budget_.affords(branch_one_tree_steps((listed + 1) / 2))) {
      undecided(budget_end_text(budget_) + ", too little for a 1-tree of " +
                "branch and bound over the " + std::to_string(listed / n_) +
                " pairs a city that could still be in a shorter tour" +
                without_the_lp());
      return;
    }
    int64_t length = best_;
    std::vector<int32_t> tour = found_.tour;
    const BranchSearch search =
        branch_and_bound(distances_, pairs, ascent_.penalty, &budget_,
                         report_nodes_, &length, &tour);
    offer(std::move(tour));
    if (!search.proven) {
      undecided(budget_end_text(budget_) + without_the_lp());
      return;
    }
    // No tour shorter than the best is left: the best is the bound.
    raise_bound(best_,
                search.nodes == 0
                    ? "Held-Karp's bound " + std::to_string(*ascent_.bound) +
                          " leaves a city fewer than two pairs that a "
                          "shorter tour could take"
                    : "branch and bound on 1-trees, " +
                          std::to_string(search.nodes) +
                          (search.nodes == 1 ? " subproblem" : " subproblems") +
                          ", from Held-Karp's bound " +
                          std::to_string(*ascent_.bound) + without_the_lp());
  }

  // Said where the LP would have taken over from 1-trees but this build
  // has no solver for it, so that its slower proofs, and its undecided
  // ends, are explained.
  std::string without_the_lp() const {
    return have_cutting_planes() || n_ > kMostCutCities
               ? ""
               : ", without the LP, which this build lacks";
  }

  // Keeps the tour where it is the shortest yet; true once it meets the
  // bound.
  bool offer(std::vector<int32_t> tour) {
    const int64_t length = tour_length(distances_, tour);
    if (found_.tour.empty() || length < best_) {
      best_ = length;
      found_.tour = std::move(tour);
      found_.length = length;
    }
    return settle();
  }

  // Takes a proven bound where it is higher; true once it meets the best
  // tour.
  bool raise_bound(int64_t value, std::string proof) {
    if (value > bound_ || proof_.empty()) {
      bound_ = value;
      proof_ = std::move(proof);
    }
    return settle();
  }

  bool settle() {
    found_.bound = std::min(bound_, best_);
    if (found_.tour.empty() || best_ > bound_) {
      report(0);
      return false;
    }
    found_.outcome = OptimalOutcome::kFound;
    found_.why = proof_ + "; " + effort_text(budget_);
    return true;
  }

  OptimalTour undecided(std::string why) {
    found_.why = std::move(why);
    return found_;
  }

  void report(int64_t nodes) const {
    if (options_.progress) {
      options_.progress({bound_, best_, nodes, budget_.used()});
    }
  }

  const Distances& distances_;
  const int32_t n_;
  const SearchOptions& options_;
  WorkBudget budget_;
  int64_t least_ = 0;
  int64_t bound_ = std::numeric_limits<int64_t>::min();
  std::string proof_;
  int64_t best_ = std::numeric_limits<int64_t>::max();
  Ascent ascent_;  // its bound set by local_search_with_ascent before any use
  std::vector<int32_t> longest_path_;
  OptimalTour found_;
  const std::function<void(int64_t)> report_nodes_ = [this](int64_t nodes) {
    report(nodes);
  };
};

}  // namespace

OptimalTour find_optimal_tour(const Distances& distances,
                              const SearchOptions& options) {
  Search search(distances, options);
  OptimalTour found = search.run();
  found.effort = search.effort_used();
  return found;
}

LowerBound bound_below_tour(const Distances& distances, int iterations,
                            int64_t shortest, int64_t effort, double seconds) {
  WorkBudget budget(effort, seconds);
  LowerBound bound = best_lower_bound(distances, iterations, shortest, &budget);
  // Where the distances are computed on demand, the search seeks only a
  // tour as long as the bound already proven: it could raise it no higher.
  if (bound.value >= shortest || distances.source() != nullptr ||
      shortest - bound.value > bound.value / kSearchedGapShare) {
    return bound;
  }
  // Without the tour as its start: a start would lead the search another
  // way than --optimal's, and so, at times, to another verdict.
  SearchOptions options;
  options.effort = effort;
  options.seconds = seconds;
  const OptimalTour found = find_optimal_tour(distances, options);
  if (found.outcome == OptimalOutcome::kFound && found.length > bound.value) {
    bound.value = found.length;
    bound.proof = BoundProof::kSearch;
    bound.search_proof = found.why;
  }
  return bound;
}

std::string undecided_text(const OptimalTour& found) {
  return "undecided " + found.why + ": the shortest tour found is " +
         std::to_string(found.length) + " long, " +
         gap_text(found.length, found.bound);
}

std::string optimal_tour_file_name(const std::string& instance_path) {
  std::string name = std::filesystem::path(instance_path).filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  return name + ".opt.tour";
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

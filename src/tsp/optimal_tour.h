// Tours that are shortest with a proof. The search goes from the cheapest
// proofs to the dearest: every tour compared (small instances); a tour as
// long as a bound that costs one look at each pair (n times the least
// distance, each city's two cheapest pairs), searched for among the
// cheapest pairs; then a tour from chained Lin-Kernighan that one of those
// bounds or Held and Karp's meets, or else that branch and bound on
// 1-trees proves. Every limit is a count of work, so the same instance
// and options give the same answer on every machine, at any load.
#ifndef GERADOR_OPTIMAL_TOUR_H_
#define GERADOR_OPTIMAL_TOUR_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "distances.h"
#include "tour_bound.h"
#include "work_budget.h"

namespace gerador {

// How far the search has come, for a progress line.
struct SearchProgress {
  int64_t bound = 0;   // every tour is at least this long
  int64_t best = 0;    // the shortest tour found
  int64_t nodes = 0;   // branch and bound's subproblems
  int64_t effort = 0;  // the effort used so far
};

struct SearchOptions {
  int64_t effort = kDefaultEffort;  // the work the search may do
  double seconds = 0;  // a wall-clock cap, off at 0: not repeatable
  const std::atomic<bool>* stop = nullptr;  // ends the search when set
  std::vector<int32_t> start;               // a tour to start from, or none
  std::function<void(const SearchProgress&)> progress;  // or none
};

enum class OptimalOutcome {
  kFound,      // tour is a shortest tour
  kUndecided,  // tour is the shortest found, and none shorter than bound
};

struct OptimalTour {
  OptimalOutcome outcome = OptimalOutcome::kUndecided;
  std::vector<int32_t> tour;  // cities from 0
  int64_t length = 0;
  int64_t bound = 0;  // every tour is at least this long
  // When found, why it is shortest, and the effort it took; when
  // undecided, what ended the search: "within the effort 40000".
  std::string why;
  int64_t effort = 0;  // the effort the search used
};

// Looks for a shortest tour and its proof within the options' budget. The
// same instance, start and effort give the same tour every run, unless a
// wall-clock cap or the stop flag ends it first. Needs one city.
OptimalTour find_optimal_tour(const Distances& distances,
                              const SearchOptions& options);

// A checker searches toward a tour only where it is at most 1 in this
// many above the bound: one further off is far from any optimum the search
// could prove within a check's effort, which it would spend whole.
constexpr int64_t kSearchedGapShare = 20;

// The bound a checker gives below a tour `shortest` long, the shortest of
// those it checks: best_lower_bound's (`iterations` and `effort` as its
// own), and where that stays below the tour, but within 1/kSearchedGapShare
// of it, the optimum that find_optimal_tour proves within `effort`, the
// very search that gerador-tour --optimal runs, so that checking a tour and
// seeking the optimum never give one instance two verdicts. `seconds` caps
// each, 0 for no cap. Needs one city.
LowerBound bound_below_tour(const Distances& distances, int iterations,
                            int64_t shortest, int64_t effort, double seconds);

// What an undecided search came to, for a message after the instance's
// name: "undecided within the effort 40000: the shortest tour found is
// 31504 long, 3 above the bound 31501 (0.0095%)".
std::string undecided_text(const OptimalTour& found);

// The name of the file of an instance's shortest tour: the instance
// file's name, its extension replaced by .opt.tour (n200-s5.tsp gives
// n200-s5.opt.tour).
std::string optimal_tour_file_name(const std::string& instance_path);

// The found tour as a TSPLIB tour file (TYPE: TOUR, cities from 1), its
// COMMENT giving its length and why it is shortest.
std::string optimal_tour_text(const std::string& name,
                              const OptimalTour& found);

}  // namespace gerador

#endif  // GERADOR_OPTIMAL_TOUR_H_

// Tours that are shortest with a proof. The search goes from the cheapest
// proofs to the dearest: every tour compared (small instances), a cycle
// along the pairs at the least distance, then a tour from chained
// Lin-Kernighan that Held and Karp's bound meets, or else that branch and
// bound on 1-trees proves.
#ifndef GERADOR_OPTIMAL_TOUR_H_
#define GERADOR_OPTIMAL_TOUR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "distances.h"

namespace gerador {

enum class LeastCycleOutcome {
  kFound,   // tour is a cycle along the pairs at the least distance
  kAbove,   // no tour is n times the least distance long
  kGaveUp,  // the search found no such cycle, which proves nothing
};

struct LeastCycle {
  LeastCycleOutcome outcome = LeastCycleOutcome::kGaveUp;
  // The cycle when found; otherwise the longest path the search made
  // along those pairs, which a tour can start from.
  std::vector<int32_t> tour;
  std::string why;  // when not found, why; cities numbered from 1
};

// Looks for a tour every step of which is the least distance, by Posa's
// rotations and extensions along those pairs, from a fixed start, so the
// same instance always gives the same tour. Needs two cities.
LeastCycle least_distance_cycle(const Distances& distances);

// How far the search has come, for a progress line.
struct SearchProgress {
  int64_t bound = 0;  // every tour is at least this long
  int64_t best = 0;   // the shortest tour found
  int64_t nodes = 0;  // branch and bound's subproblems
};

struct SearchOptions {
  double seconds = 60;         // then the search ends, undecided
  std::vector<int32_t> start;  // a tour to start from, or none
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
  std::string why;    // when found, why it is shortest
};

// Looks for a shortest tour and its proof, within options.seconds. The
// same instance and start give the same tour every run, unless the time
// runs out. Needs one city.
OptimalTour find_optimal_tour(const Distances& distances,
                              const SearchOptions& options);

// What an undecided search came to, for a message after the instance's
// name: "undecided after 60 s: the shortest tour found is 31504 long, 3
// above the bound 31501 (0.0095%)".
std::string undecided_text(const OptimalTour& found, double seconds);

// The found tour as a TSPLIB tour file (TYPE: TOUR, cities from 1), its
// COMMENT giving its length and why it is shortest.
std::string optimal_tour_text(const std::string& name,
                              const OptimalTour& found);

}  // namespace gerador

#endif  // GERADOR_OPTIMAL_TOUR_H_

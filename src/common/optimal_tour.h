// Tours that are shortest with a proof: every tour of a small instance
// compared, or for a large one a cycle through every city along the pairs
// at the least distance, which no tour can undercut.
#ifndef GERADOR_OPTIMAL_TOUR_H_
#define GERADOR_OPTIMAL_TOUR_H_

#include <cstdint>
#include <string>
#include <vector>

#include "distances.h"

namespace gerador {

enum class OptimalOutcome {
  kFound,   // tour is a shortest tour
  kAbove,   // no tour is n times the least distance long
  kGaveUp,  // the search found no such tour, which proves nothing
};

struct OptimalTour {
  OptimalOutcome outcome = OptimalOutcome::kGaveUp;
  std::vector<int32_t> tour;  // cities from 0, when found
  int64_t length = 0;         // when found
  std::string why;            // why it is shortest, or why none was found
};

// Looks for a shortest tour. Up to kMostCitiesSolvedExactly cities, by
// comparing every tour; above, by Posa's rotations and extensions along
// the pairs at the least distance, from a fixed start, so the same
// instance always gives the same tour. Cities in `why` are numbered from 1.
OptimalTour find_optimal_tour(const Distances& distances);

// The found tour as a TSPLIB tour file (TYPE: TOUR, cities from 1), its
// COMMENT giving its length and why it is shortest.
std::string optimal_tour_text(const std::string& name,
                              const OptimalTour& found);

}  // namespace gerador

#endif  // GERADOR_OPTIMAL_TOUR_H_

// An instance checked: its tours read and measured, and a bound that no
// tour can beat; for a folder, many instances at once.
#ifndef GERADOR_INSTANCE_CHECK_H_
#define GERADOR_INSTANCE_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "study_folder.h"
#include "tour_bound.h"
#include "tour_reader.h"

namespace gerador {

struct CheckedTour {
  std::string path;
  TourCheck check;
  int64_t length = 0;  // when valid
};

struct InstanceReport {
  std::string path;
  std::string seed;  // the seed it was made from, or empty when unknown
  int32_t n = 0;
  std::string fault;  // why it was not checked, or empty when it was
  LowerBound bound;
  std::vector<CheckedTour> tours;
};

struct CheckSettings {
  int bound_iterations = -1;  // -1 for the default of the instance's size
  // The work each instance's bound, and the search toward its tour, may do.
  int64_t effort = kDefaultCheckEffort;
  double time_limit = 0;  // a wall-clock cap on that work; 0 for none
};

// Reads the instance and its tours, measures the valid ones, and proves
// the best bound it can: one that reaches the shortest valid tour proves
// that tour optimal. An instance that cannot be read, or asks for more
// memory than there is, gets its fault, no bound, and its tours unread.
InstanceReport check_instance(const StudyInstance& instance,
                              const CheckSettings& settings);

// check_instance over every instance, `jobs` at a time, in the order of
// the study: by n, then seed, then name; those unread after the rest.
std::vector<InstanceReport> check_instances(
    const std::vector<StudyInstance>& instances, const CheckSettings& settings,
    int jobs);

// The shortest valid tour's length, or INT64_MAX for none.
int64_t shortest_length(const std::vector<CheckedTour>& tours);

}  // namespace gerador

#endif  // GERADOR_INSTANCE_CHECK_H_

// The command line of gerador-tour.
#ifndef GERADOR_TOUR_OPTIONS_H_
#define GERADOR_TOUR_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "family.h"
#include "work_budget.h"

namespace gerador {

struct TourOptions {
  std::string instance;  // or the first folder, or nN-sSEED
  // -n N -s SEED: gerador's instance of N cities and that seed, in place
  // of INSTANCE.
  bool by_seed = false;
  int32_t cities = 0;
  uint32_t seed = 0;
  Family family;  // --family: the family of -n -s's instance
  std::vector<std::string> tours;  // or the other folders
  bool tsv = false;
  bool header = true;  // --tsv's header line; --no-header leaves it out
  bool summary = false;
  int jobs = 0;  // instances checked at once; 0 for one a core
  bool optimal = false;
  std::string output;         // --optimal's -o: empty for standard output
  int bound_iterations = -1;  // -1 for the default of the instance's size
  // The work a bound or a search may do: by default kDefaultEffort for
  // --optimal, kDefaultCheckEffort for a check.
  int64_t effort = 0;
  double time_limit = 0;  // a wall-clock cap on that work; 0 for none
  std::string start;      // --optimal's starting tour, or none
  // --two-cheapest [--part I/P]: the instance by seed's two cheapest
  // pairs a city over part I of P of its rows; --combine: the parts'
  // files, the tours, put together into their bound.
  bool two_cheapest = false;
  bool combine = false;
  int32_t part = 1;
  int32_t parts = 1;
  bool help = false;
  bool version = false;
};

extern const char kTourUsage[];
// The help, its --optimal saying whether this build proves with the LP.
std::string tour_help(bool with_lp);

// Reads the arguments after the program's name. Returns false with *error
// naming the first fault when they are not a command of gerador-tour.
bool parse_tour_options(const std::vector<std::string>& arguments,
                        TourOptions* options, std::string* error);

}  // namespace gerador

#endif  // GERADOR_TOUR_OPTIONS_H_

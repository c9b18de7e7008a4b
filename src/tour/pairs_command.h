// gerador-tour --two-cheapest and --combine: the bound of each city's two
// cheapest pairs for an instance by seed too large for one machine to look
// at every pair of, found in parts and put together.
#ifndef GERADOR_PAIRS_COMMAND_H_
#define GERADOR_PAIRS_COMMAND_H_

#include "tour_options.h"

namespace gerador {

// Writes the two cheapest pairs of each city of -n -s over the part's
// rows to options.output, whole or not at all, or to standard output.
// Returns the program's status.
int run_two_cheapest(const TourOptions& options);

// Reads the parts' files (options.tours) and prints their instance's
// bound. Returns the program's status.
int run_combine(const TourOptions& options);

}  // namespace gerador

#endif  // GERADOR_PAIRS_COMMAND_H_

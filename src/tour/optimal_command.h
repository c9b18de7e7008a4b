// gerador-tour --optimal: a shortest tour of an instance, when one can be
// proven shortest, as a TSPLIB tour file.
#ifndef GERADOR_OPTIMAL_COMMAND_H_
#define GERADOR_OPTIMAL_COMMAND_H_

#include "instance_reader.h"
#include "tour_options.h"

namespace gerador {

// The status of --optimal besides 0 (a proven shortest tour written) and
// those of every command.
constexpr int kUndecided = 3;

// Looks for a shortest tour of the instance, from options.start where one
// is given, and writes it to options.output, whole or not at all, or to
// standard output. Undecided within the effort or the time limit, writes
// nothing and says on standard error how far the search came and what
// ended it. Returns the program's status.
int run_optimal(const TourOptions& options, const InstanceData& instance);

}  // namespace gerador

#endif  // GERADOR_OPTIMAL_COMMAND_H_

// gerador-tour --optimal: a shortest tour of an instance, when one can be
// proven shortest, as a TSPLIB tour file.
#ifndef GERADOR_OPTIMAL_COMMAND_H_
#define GERADOR_OPTIMAL_COMMAND_H_

#include "instance_reader.h"
#include "tour_options.h"

namespace gerador {

// The statuses of --optimal besides 0 (a tour found, or proof that no tour
// reaches the least bound) and those of every command.
constexpr int kUndecided = 3;

// Looks for a shortest tour of the instance and writes it to
// options.output, whole or not at all, or to standard output. Where there
// is none to write, says why on standard error, with the best bound that
// `iterations` 1-trees give. Returns the program's status.
int run_optimal(const TourOptions& options, const InstanceData& instance,
                int iterations);

}  // namespace gerador

#endif  // GERADOR_OPTIMAL_COMMAND_H_

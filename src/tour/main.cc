// gerador-tour: checks that tours visit every city of an instance once,
// measures them, and compares them with a lower bound that is a proof; or,
// with --optimal, writes a tour that is proven shortest.

#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "instance_reader.h"
#include "machine.h"
#include "one_tree.h"
#include "optimal_command.h"
#include "output_cleanup.h"
#include "report.h"
#include "say.h"
#include "tour_bound.h"
#include "tour_options.h"
#include "tour_reader.h"
#include "version.h"

namespace {

void say(const std::string& message) {
  gerador::say_as("gerador-tour", message);
}

// Checks each tour against the instance and prints the report. Returns the
// program's status.
int check_tours(const gerador::TourOptions& options,
                const gerador::InstanceData& instance, int iterations) {
  const gerador::Distances distances = instance.distances();
  std::vector<gerador::CheckedTour> tours;
  bool all_valid = true;
  for (const std::string& path : options.tours) {
    gerador::CheckedTour tour{path, gerador::read_tour(path, instance.n), 0};
    if (tour.check.valid) {
      tour.length = gerador::tour_length(distances, tour.check.tour);
    }
    all_valid = all_valid && tour.check.valid;
    tours.push_back(std::move(tour));
  }
  const auto deadline = gerador::Clock::now() +
                        std::chrono::duration_cast<gerador::Clock::duration>(
                            std::chrono::duration<double>(options.time_limit));
  const gerador::LowerBound bound = gerador::best_lower_bound(
      distances, iterations, gerador::shortest_length(tours), deadline);
  gerador::print_report(stdout, options.instance, instance.n, bound, tours,
                        options.tsv);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    say("cannot write standard output: " +
        gerador::error_text(gerador::last_write_error()));
    return 1;
  }
  return all_valid ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  gerador::remove_output_on_ending_signals();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  gerador::TourOptions options;
  std::string error;
  if (!gerador::parse_tour_options(arguments, &options, &error)) {
    say(error);
    std::fputs(gerador::kTourUsage, stderr);
    return 2;
  }
  if (options.help || options.version) {
    return gerador::print_version_or_help("gerador-tour", options.version,
                                          gerador::kTourUsage,
                                          gerador::kTourHelp);
  }

  gerador::InstanceData instance;
  if (!gerador::read_instance(options.instance, &instance, &error)) {
    say(options.instance + ": " + error);
    return 1;
  }

  // An instance that fits can still ask more of the cycle search or of the
  // tours than the machine gives: that ends in a message, not a crash.
  try {
    if (options.optimal) {
      return gerador::run_optimal(options, instance);
    }
    return check_tours(options, instance,
                       options.bound_iterations >= 0
                           ? options.bound_iterations
                           : gerador::default_bound_iterations(instance.n));
  } catch (const std::bad_alloc&) {
    say(options.instance + ": not enough memory for the work on its " +
        std::to_string(instance.n) + " cities");
    return 1;
  }
}

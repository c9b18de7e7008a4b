#include "optimal_command.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "machine.h"
#include "optimal_tour.h"
#include "say.h"
#include "tour_bound.h"

namespace gerador {
namespace {

void say(const std::string& message) { say_as("gerador-tour", message); }

// The tour's NAME: the instance's file name, its extension replaced.
std::string tour_name(const std::string& instance) {
  if (instance == "-") {
    return "stdin.opt.tour";
  }
  std::string name = std::filesystem::path(instance).filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  return name + ".opt.tour";
}

// Writes the text to a file of its own beside path, then gives it path's
// name, so that path is never seen part written. Returns the failure's
// message, or an empty one.
std::string write_whole(const std::string& path, const std::string& text) {
  const std::string temporary =
      path + ".tmp-" + std::to_string(process_number());
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    return "cannot create " + temporary + ": " + error_text(last_error());
  }
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
      std::fflush(file) == 0;
  const int write_error = last_write_error();
  if (std::fclose(file) != 0 || !written) {
    const int error = written ? last_write_error() : write_error;
    std::remove(temporary.c_str());
    return "cannot write " + path + ": " + error_text(error);
  }
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    std::remove(temporary.c_str());
    return "cannot name " + path + ": " + error_text(error_of(failure));
  }
  return "";
}

// Says why no tour was written: none can be as short as the least bound,
// or the search gave up. Returns the status.
int say_why_none(const std::string& instance, const OptimalTour& found,
                 const LowerBound& bound, int32_t n) {
  const int64_t least_tour = bound.least * n;
  const std::string none =
      instance + ": no tour is " + std::to_string(least_tour) + " long: ";
  const std::string best = "every tour is at least " +
                           std::to_string(bound.value) + " (" +
                           proof_text(bound) + ")";
  if (found.outcome == OptimalOutcome::kAbove) {
    say(none + found.why + "; " + best);
    return 0;
  }
  if (bound.value > least_tour) {
    say(none + best);
    return 0;
  }
  say(instance + ": undecided: " + found.why + "; " + best);
  return kUndecided;
}

// Writes the tour to -o's file, or to standard output. Returns the status.
int write_tour(const TourOptions& options, const OptimalTour& found) {
  const std::string text =
      optimal_tour_text(tour_name(options.instance), found);
  if (options.output.empty()) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      say("cannot write standard output: " + error_text(last_write_error()));
      return 1;
    }
    return 0;
  }
  const std::string failure = write_whole(options.output, text);
  if (!failure.empty()) {
    say(failure);
    return 1;
  }
  std::printf("%s: optimal tour, length %lld: %s\n",
              printable(options.output).c_str(),
              static_cast<long long>(found.length), found.why.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int run_optimal(const TourOptions& options, const InstanceData& instance,
                int iterations) {
  const Distances distances = instance.distances();
  OptimalTour found = find_optimal_tour(distances);
  LowerBound bound;
  if (found.outcome != OptimalOutcome::kFound) {
    bound = best_lower_bound(distances, iterations,
                             std::numeric_limits<int64_t>::max());
    if (!bound.tour.empty()) {
      found.outcome = OptimalOutcome::kFound;
      found.tour = bound.tour;
      found.length = bound.value;
      found.why = "the least 1-tree under Held-Karp's penalties, after " +
                  std::to_string(bound.iterations) + " 1-trees, is this tour";
    }
  }
  if (found.outcome != OptimalOutcome::kFound) {
    return say_why_none(options.instance, found, bound, distances.n());
  }
  return write_tour(options, found);
}

}  // namespace gerador

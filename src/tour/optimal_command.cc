#include "optimal_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine.h"
#include "one_tree.h"
#include "optimal_tour.h"
#include "report.h"
#include "say.h"
#include "status_line.h"
#include "tour_reader.h"

namespace gerador {
namespace {

void say(const std::string& message) { say_as("gerador-tour", message); }

// The search's news on standard error, redrawn at most once every
// kRedrawInterval: five times a second.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

struct SearchLine {
  int64_t effort = 0;
  StatusLine line;
  Clock::time_point start = Clock::now();
  Clock::time_point drawn;

  void draw(const SearchProgress& news) {
    const Clock::time_point now = Clock::now();
    if (line.drawn_length > 0 && now - drawn < kRedrawInterval) {
      return;
    }
    drawn = now;
    const double seconds = std::chrono::duration<double>(now - start).count();
    char text[200];
    std::snprintf(
        text, sizeof text,
        "bound %lld, best tour %lld, gap %lld, %lld nodes, "
        "effort %lld of %lld, %.0f s",
        static_cast<long long>(news.bound), static_cast<long long>(news.best),
        static_cast<long long>(news.best - news.bound),
        static_cast<long long>(news.nodes), static_cast<long long>(news.effort),
        static_cast<long long>(effort), seconds);
    draw_status(&line, text);
  }
};

// Writes the tour to -o's file, or to standard output. Returns the status.
int write_tour(const TourOptions& options, const OptimalTour& found) {
  // Named as the file that holds it: -o's, else the one a user would save
  // standard output to.
  const std::string name =
      !options.output.empty()
          ? std::filesystem::path(options.output).filename().string()
          : optimal_tour_file_name(options.instance == "-" ? "stdin"
                                                           : options.instance);
  const std::string text = optimal_tour_text(name, found);
  // An instance given by count and seed is no file to keep from -o.
  std::vector<std::string> inputs;
  if (!options.by_seed) {
    inputs.push_back(options.instance);
  }
  if (!options.start.empty()) {
    inputs.push_back(options.start);
  }
  return write_command_output(options.output, text, inputs,
                              "optimal tour, length " +
                                  std::to_string(found.length) + ": " +
                                  found.why);
}

}  // namespace

int run_optimal(const TourOptions& options, const InstanceData& instance) {
  if (instance.n == 0) {
    say(options.instance + ": 0 cities: there is no tour to find");
    return 1;
  }
  const Distances distances = instance.distances();
  SearchOptions search;
  search.effort = options.effort;
  search.seconds = options.time_limit;
  if (!options.start.empty()) {
    TourCheck start = read_tour(options.start, instance.n);
    if (!start.valid) {
      say(options.start + ": invalid: " + start.fault);
      return 1;
    }
    search.start = std::move(start.tour);
  }
  SearchLine line;
  line.effort = options.effort;
  if (is_terminal(stderr)) {
    search.progress = [&line](const SearchProgress& news) { line.draw(news); };
  }
  const OptimalTour found = find_optimal_tour(distances, search);
  clear_status(&line.line);
  if (found.outcome != OptimalOutcome::kFound) {
    say(options.instance + ": " + undecided_text(found));
    return kUndecided;
  }
  return write_tour(options, found);
}

}  // namespace gerador

#include "instance_check.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <thread>
#include <tuple>

#include "helper_thread.h"
#include "instance_reader.h"
#include "optimal_tour.h"
#include "family.h"

namespace gerador {
namespace {

// The seed as a number, for the order; unknown seeds after known ones.
std::tuple<bool, size_t, std::string> seed_order(const std::string& seed) {
  return {seed.empty(), seed.size(), seed};
}

}  // namespace

int64_t shortest_length(const std::vector<CheckedTour>& tours) {
  int64_t shortest = std::numeric_limits<int64_t>::max();
  for (const CheckedTour& tour : tours) {
    if (tour.check.valid) {
      shortest = std::min(shortest, tour.length);
    }
  }
  return shortest;
}

InstanceReport check_instance(const StudyInstance& instance,
                              const CheckSettings& settings) {
  InstanceReport report;
  report.path = instance.path;
  InstanceData data;
  // The tours of an instance not checked keep their names, unread.
  auto unchecked = [&] {
    report.tours.clear();
    for (const std::string& path : instance.tours) {
      report.tours.push_back({path, {}, 0});
    }
  };
  const bool loaded =
      instance.by_seed
          ? instance_of_family(instance.family, instance.n, instance.seed,
                               &data, &report.fault)
          : read_instance(instance.path, &data, &report.fault);
  if (!loaded) {
    report.seed = seed_of(instance.path, "");
    unchecked();
    return report;
  }
  report.n = data.n;
  report.seed = seed_of(instance.path, data.comment);
  // An instance that fits can still ask more of the bound or of the tours
  // than the machine gives: that is its fault, not a crash.
  try {
    const Distances distances = data.distances();
    for (const std::string& path : instance.tours) {
      CheckedTour tour{path, read_tour(path, data.n), 0};
      if (tour.check.valid) {
        tour.length = tour_length(distances, tour.check.tour);
      }
      report.tours.push_back(std::move(tour));
    }
    const int iterations = settings.bound_iterations >= 0
                               ? settings.bound_iterations
                               : default_bound_iterations(data.n);
    const int64_t shortest = shortest_length(report.tours);
    if (shortest == std::numeric_limits<int64_t>::max()) {
      // No tour to measure: the bound alone, as cheap as it is.
      WorkBudget budget(settings.effort, settings.time_limit);
      report.bound = best_lower_bound(distances, iterations, shortest, &budget);
    } else {
      report.bound = bound_below_tour(distances, iterations, shortest,
                                      settings.effort, settings.time_limit);
    }
  } catch (const std::bad_alloc&) {
    unchecked();
    report.fault = "not enough memory for the work on its " +
                   std::to_string(data.n) + " cities";
  }
  return report;
}

std::vector<InstanceReport> check_instances(
    const std::vector<StudyInstance>& instances, const CheckSettings& settings,
    int jobs) {
  std::vector<InstanceReport> reports(instances.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k = next++; k < instances.size(); k = next++) {
      reports[k] = check_instance(instances[k], settings);
    }
  };
  std::vector<std::thread> helpers;
  for (int helper = 1;
       helper < jobs && static_cast<size_t>(helper) < instances.size();
       ++helper) {
    std::thread thread = start_helper_thread(work);
    if (!thread.joinable()) {
      break;
    }
    helpers.push_back(std::move(thread));
  }
  work();
  for (std::thread& helper : helpers) {
    helper.join();
  }
  std::stable_sort(
      reports.begin(), reports.end(),
      [](const InstanceReport& a, const InstanceReport& b) {
        const bool a_read = a.fault.empty() || a.n > 0;
        const bool b_read = b.fault.empty() || b.n > 0;
        return std::make_tuple(!a_read, a.n, seed_order(a.seed), a.path) <
               std::make_tuple(!b_read, b.n, seed_order(b.seed), b.path);
      });
  return reports;
}

}  // namespace gerador

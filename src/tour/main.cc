// gerador-tour: checks that tours visit every city of an instance once,
// measures them, and compares them with a lower bound that is a proof, for
// one instance or every instance of a study's folders; or, with --optimal,
// writes a tour that is proven shortest.

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "branch_and_cut.h"
#include "instance_check.h"
#include "instance_reader.h"
#include "machine.h"
#include "optimal_command.h"
#include "output_cleanup.h"
#include "pairs_command.h"
#include "report.h"
#include "say.h"
#include "family.h"
#include "study_folder.h"
#include "tour_options.h"
#include "version.h"

namespace {

void say(const std::string& message) {
  gerador::say_as("gerador-tour", message);
}

bool is_folder(const std::string& path) {
  std::error_code failure;
  return path != "-" &&
         std::filesystem::is_directory(std::filesystem::u8path(path), failure);
}

// The instances to check: the one named with its tours, or, for folders,
// every instance of the folders named. Says what a folder holds besides
// them; returns false when a folder cannot be read, or a file is named
// among folders.
bool gather_instances(const gerador::TourOptions& options, bool folders,
                      std::vector<gerador::StudyInstance>* instances) {
  if (!folders) {
    instances->push_back({options.instance, options.tours, options.by_seed,
                          options.cities, options.seed, options.family});
    return true;
  }
  std::vector<std::string> paths = {options.instance};
  paths.insert(paths.end(), options.tours.begin(), options.tours.end());
  for (const std::string& folder : paths) {
    gerador::StudyFolder study;
    std::string error;
    if (!is_folder(folder)) {
      say(gerador::printable(folder) +
          ": not a folder: give folders alone, or an instance and its tours");
      return false;
    }
    if (!gerador::list_study_folder(folder, &study, &error)) {
      say(gerador::printable(folder) + ": " + error);
      return false;
    }
    if (study.instances.empty()) {
      say(gerador::printable(folder) + ": no instance in it");
      return false;
    }
    for (const std::string& tour : study.unpaired_tours) {
      say(gerador::printable(tour) + ": no instance beside it to check it on");
    }
    for (const std::string& file : study.skipped) {
      say(gerador::printable(file) +
          ": skipped: neither an instance nor a tour");
    }
    instances->insert(instances->end(), study.instances.begin(),
                      study.instances.end());
  }
  return true;
}

// Prints the reports as the options ask. Returns false when standard
// output cannot be written.
bool print_reports(const gerador::TourOptions& options,
                   const std::vector<gerador::InstanceReport>& reports) {
  if (options.summary) {
    gerador::print_summary(stdout, reports, options.tsv, options.header);
  } else if (options.tsv) {
    if (options.header) {
      gerador::print_row_header(stdout);
    }
    for (const gerador::InstanceReport& report : reports) {
      gerador::print_rows(stdout, report);
    }
  } else {
    for (const gerador::InstanceReport& report : reports) {
      gerador::print_report(stdout, report);
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    say("cannot write standard output: " +
        gerador::error_text(gerador::last_write_error()));
    return false;
  }
  return true;
}

// 0 when every instance was checked and every tour is valid, else 1.
int status_of(const std::vector<gerador::InstanceReport>& reports) {
  for (const gerador::InstanceReport& report : reports) {
    if (!report.fault.empty()) {
      return 1;
    }
    for (const gerador::CheckedTour& tour : report.tours) {
      if (!tour.check.valid) {
        return 1;
      }
    }
  }
  return 0;
}

int run_optimal(const gerador::TourOptions& options) {
  gerador::InstanceData instance;
  std::string error;
  const bool loaded =
      options.by_seed ? gerador::instance_of_family(options.family,
                                                    options.cities,
                                                    options.seed, &instance,
                                                    &error)
                      : gerador::read_instance(options.instance, &instance,
                                               &error);
  if (!loaded) {
    say(options.instance + ": " + error);
    return 1;
  }
  // An instance that fits can still ask more of the cycle search than the
  // machine gives: that ends in a message, not a crash.
  try {
    return gerador::run_optimal(options, instance);
  } catch (const std::bad_alloc&) {
    say(options.instance + ": not enough memory for the work on its " +
        std::to_string(instance.n) + " cities");
    return 1;
  }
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
    return gerador::print_version_or_help(
        "gerador-tour", options.version, gerador::kTourUsage,
        gerador::tour_help(gerador::have_cutting_planes()).c_str());
  }
  if (options.optimal) {
    return run_optimal(options);
  }
  if (options.two_cheapest) {
    return gerador::run_two_cheapest(options);
  }
  if (options.combine) {
    return gerador::run_combine(options);
  }

  const bool folders = !options.by_seed && is_folder(options.instance);
  std::vector<gerador::StudyInstance> instances;
  if (!gather_instances(options, folders, &instances)) {
    return 1;
  }
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : static_cast<int>(std::thread::hardware_concurrency());
  const std::vector<gerador::InstanceReport> reports = gerador::check_instances(
      instances, {options.bound_iterations, options.effort, options.time_limit},
      jobs);
  // One instance that cannot be read is the command's failure, said as one.
  if (!folders && !reports[0].fault.empty()) {
    say(options.instance + ": " + reports[0].fault);
    return 1;
  }
  for (const gerador::InstanceReport& report : reports) {
    if (!report.fault.empty() && options.summary) {
      say(gerador::printable(report.path) + ": not checked: " + report.fault);
    }
  }
  if (!print_reports(options, reports)) {
    return 1;
  }
  return status_of(reports);
}

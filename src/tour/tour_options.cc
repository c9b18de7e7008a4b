#include "tour_options.h"

#include "decimal.h"

namespace gerador {

const char kTourUsage[] =
    "usage: gerador-tour [--tsv] [--bound-iterations N] [--time-limit "
    "SECONDS]\n"
    "                    INSTANCE [TOUR...]\n"
    "       gerador-tour --optimal [--time-limit SECONDS] INSTANCE [TOUR]\n"
    "                    [-o FILE]\n";

const char kTourHelp[] =
    "Checks that each TOUR visits every city of INSTANCE once, gives its\n"
    "length, and compares it with a lower bound that no tour can beat.\n"
    "\n"
    "  INSTANCE   gerador's text (a.txt), or TSPLIB with EDGE_WEIGHT_TYPE\n"
    "             EXPLICIT; - for standard input\n"
    "  TOUR       a TSPLIB tour (cities from 1), or the count of cities and\n"
    "             then the cities from 0; - for standard input\n"
    "  --tsv      one tab-separated row per tour, after a header line\n"
    "  --bound-iterations N\n"
    "             at most N 1-trees for the Held-Karp bound (default: 1000\n"
    "             up to 1000 cities, fewer above)\n"
    "  --optimal  find a shortest tour of INSTANCE and its proof, and write\n"
    "             it in TSPLIB; TOUR, if given, is where the search starts\n"
    "  --time-limit SECONDS\n"
    "             how long --optimal searches, or the bound's ascent goes on\n"
    "             toward a tour close above it (default: 60)\n"
    "  -o FILE    the file for --optimal's tour (default: standard output)\n"
    "  --version  the version\n"
    "  -h         this help\n"
    "\n"
    "Status: 0 every tour valid (with --optimal: a proven shortest tour\n"
    "written), 1 an invalid tour or an unreadable file, 2 a usage error,\n"
    "3 with --optimal: undecided within the time limit, nothing written.\n";

namespace {

constexpr uint64_t kMostBoundIterations = 1000000;

}  // namespace

bool parse_tour_options(const std::vector<std::string>& arguments,
                        TourOptions* options, std::string* error) {
  std::vector<std::string> files;
  for (size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (argument == "-h" || argument == "--help") {
      options->help = true;
      return true;
    }
    if (argument == "--version") {
      options->version = true;
      return true;
    }
    if (argument == "--tsv") {
      options->tsv = true;
    } else if (argument == "--optimal") {
      options->optimal = true;
    } else if (argument == "-o" || argument == "--bound-iterations" ||
               argument == "--time-limit") {
      if (k + 1 == arguments.size()) {
        *error = argument + " needs a value";
        return false;
      }
      const std::string& value = arguments[++k];
      if (argument == "-o") {
        if (value.empty()) {
          *error = "-o needs the name of a file";
          return false;
        }
        options->output = value;
        continue;
      }
      if (argument == "--time-limit") {
        if (!read_seconds(value, &options->time_limit)) {
          *error = "--time-limit " + value +
                   ": give seconds above 0, at most a year";
          return false;
        }
        continue;
      }
      uint64_t iterations = 0;
      if (!read_decimal(value, kMostBoundIterations, &iterations)) {
        *error = "--bound-iterations " + value + ": give 0 to " +
                 std::to_string(kMostBoundIterations);
        return false;
      }
      options->bound_iterations = static_cast<int>(iterations);
    } else if (argument.size() > 1 && argument[0] == '-') {
      *error = "unknown option '" + argument + "'";
      return false;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    *error = "no instance: give its file";
    return false;
  }
  options->instance = files[0];
  options->tours.assign(files.begin() + 1, files.end());
  if (options->optimal && options->tours.size() > 1) {
    *error = "--optimal takes the instance and at most one starting tour";
    return false;
  }
  if (options->optimal && !options->tours.empty()) {
    options->start = options->tours[0];
    options->tours.clear();
  }
  if (!options->optimal && !options->output.empty()) {
    *error = "-o is for --optimal's tour";
    return false;
  }
  if (options->optimal && options->tsv) {
    *error = "--tsv is for checking tours, not with --optimal";
    return false;
  }
  int from_standard_input = 0;
  for (const std::string& file : files) {
    from_standard_input += file == "-";
  }
  if (from_standard_input > 1) {
    *error = "only one file can come from standard input (-)";
    return false;
  }
  return true;
}

}  // namespace gerador

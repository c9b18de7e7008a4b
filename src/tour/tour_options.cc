/*
 * Turns the command line into a TourOptions, or into one message on what is wrong with it. A first
 * pass reads the arguments in any order, checks each value by itself and notes which options were
 * given. After it come the rules between options, which can be judged only when all are known;
 * there the plain arguments are shared out as instance, tours, parts or starting tour. The order
 * of those rules decides which message a user sees, and some rely on an earlier one having passed.
 */
#include "tour_options.h"

#include <algorithm>

#include "decimal.h"
#include "seed_distances.h"

namespace gerador {

// The synopsis alone, with the explanations in the help text below. An option added to the parser
// needs a place in both.
const char kTourUsage[] =
    "usage: gerador-tour [--tsv [--no-header]] [--summary] [-j JOBS]\n"
    "                    [--bound-iterations N] [--effort N]\n"
    "                    [--time-limit SECONDS] INSTANCE [TOUR...] | "
    "FOLDER...\n"
    "       gerador-tour [options as above] [--family FAMILY] -n N -s SEED\n"
    "                    [TOUR...]\n"
    "       gerador-tour --optimal [--effort N] [--time-limit SECONDS]\n"
    "                    INSTANCE [TOUR] | [--family FAMILY] -n N -s SEED "
    "[TOUR]\n"
    "                    [-o FILE]\n"
    "       gerador-tour --two-cheapest -n N -s SEED [--part I/P] [-o FILE]\n"
    "       gerador-tour --combine PART...\n";

namespace {

// The help is in three pieces because one sentence, on how --optimal proves its tour, depends on
// the build. This piece ends with --optimal's entry, which that sentence continues.
const char kHelpBeforeTheLp[] =
    "Checks that each TOUR visits every city of INSTANCE once, gives its\n"
    "length, and compares it with a lower bound that no tour can beat.\n"
    "\n"
    "  INSTANCE   gerador's text (a.txt), TSPLIB with EDGE_WEIGHT_TYPE\n"
    "             EXPLICIT, EUC_2D, CEIL_2D, ATT or GEO, or NumPy's .npy;\n"
    "             - for standard input\n"
    "  TOUR       a TSPLIB tour (cities from 1), or the cities from 0, with\n"
    "             or without their count first; - for standard input\n"
    "  -n N -s SEED  gerador's instance of N cities and that seed, as\n"
    "             gerador-batch makes it, in place of INSTANCE, never stored:\n"
    "             held whole up to 20000 cities, each distance computed when\n"
    "             needed above, where the bound is then 45 times N\n"
    "  --family FAMILY  with -n -s, the instance of that family, as\n"
    "             gerador-batch --family makes it: uniform, clustered or\n"
    "             matrix:LOW-HIGH (points are held above 20000 cities, their\n"
    "             distances computed)\n"
    "  FOLDER     every instance in it, each with the tours beside it whose\n"
    "             names start with its own less its extension and a dot:\n"
    "             n200-s5.tour, n200-s5.opt.tour, n200-s5.NAME.tour\n"
    "  --tsv      one tab-separated row per tour, after a header line\n"
    "  --no-header  the rows alone, to add to a file\n"
    "  --summary  one line per count of cities and solver (NAME, opt):\n"
    "             instances, tours, valid, proven optimal, mean and largest\n"
    "             gap (with --tsv, a row)\n"
    "  -j JOBS    instances checked at once (default: one a core)\n"
    "  --bound-iterations N\n"
    "             at most N 1-trees for the Held-Karp bound (default: 1000\n"
    "             up to 1000 cities, fewer above)\n"
    "  --optimal  find a shortest tour of INSTANCE and its proof, and write\n"
    "             it in TSPLIB; TOUR, if given, is where the search starts\n";

const char kWithTheLp[] =
    "             (proven by bounds, 1-trees, then the LP's cutting planes)\n";
const char kWithoutTheLp[] =
    "             (proven by bounds and 1-trees: this build lacks the LP,\n"
    "             Clp, so that it proves less than a build with it)\n";

const char kHelpAfterTheLp[] =
    "  --effort N how much work --optimal's search, or a check's search\n"
    "             toward the shortest tour given, where it is at most 5%\n"
    "             above the bound, may do: N units of a million steps, a\n"
    "             millisecond or two each (default: 40000 for --optimal,\n"
    "             about a minute; 2000 for a check, a few seconds); the same\n"
    "             N gives the same answer on any machine\n"
    "  --time-limit SECONDS\n"
    "             also stop that work after SECONDS of wall time (default:\n"
    "             no limit); the answer then depends on the machine's speed\n"
    "             and load, so a study that must be repeated uses --effort\n"
    "  --two-cheapest  each city's two cheapest pairs of -n N -s SEED, over\n"
    "             every pair or, with --part I/P, the rows I, I+P, I+2P, ...\n"
    "             (from 1), for part I of P machines\n"
    "  --combine  the bound of each city's two cheapest pairs, from the\n"
    "             files of every part that --two-cheapest wrote\n"
    "  -o FILE    the file for --optimal's tour or --two-cheapest's pairs\n"
    "             (default: standard output)\n"
    "  --         the arguments after it are files, even those starting\n"
    "             with -\n"
    "  --version  the version\n"
    "  -h         this help\n"
    "\n"
    "Status: 0 every instance read and every tour valid (with --optimal: a\n"
    "proven shortest tour written), 1 an invalid tour or an unreadable\n"
    "file, 2 a usage error, 3 with --optimal: undecided within the effort\n"
    "or the time limit, nothing written.\n";

}  // namespace

// with_lp says whether this program was built with the LP, so that the help promises no proof
// method it lacks.
std::string tour_help(bool with_lp) {
  return std::string(kHelpBeforeTheLp) +
         (with_lp ? kWithTheLp : kWithoutTheLp) + kHelpAfterTheLp;
}

namespace {

// These limits are also what makes the casts in the parser lossless: iterations and jobs fit in
// int, a count of cities in int32_t (2^31 - 1) and a seed in uint32_t (2^32 - 1).
constexpr uint64_t kMostBoundIterations = 1000000;
constexpr uint64_t kMostJobs = 1024;
constexpr uint64_t kMostCities = 2147483647;
constexpr uint64_t kMostSeed = 4294967295;

// The first of `given` that is not among `takes`, or empty.
std::string first_not_taken(const std::vector<std::string>& given,
                            const std::vector<std::string>& takes) {
  // Goes through the options in the order they were given, so the message names the first one that
  // does not belong.
  for (const std::string& option : given) {
    if (std::find(takes.begin(), takes.end(), option) == takes.end()) {
      return option;
    }
  }
  return "";
}

}  // namespace

bool parse_tour_options(const std::vector<std::string>& arguments,
                        TourOptions* options, std::string* error) {
  std::vector<std::string> files;
  bool options_end = false;  // after "--", every argument is a file
  bool given_count = false;
  bool given_seed = false;
  bool part_given = false;
  // The options given, each once: an option the command does nothing
  // with, or a value given twice, is refused rather than left unsaid.
  std::vector<std::string> given;
  for (size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    // Tested before any option, so that after "--" even "-h" or a second "--" is a file.
    if (options_end) {
      files.push_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "-h" || argument == "--help") {
      // Help and version end the parsing at once, and the rules between options are not applied.
      // An error earlier on the line still wins: "-j 0 -h" is refused.
      options->help = true;
      return true;
    } else if (argument == "--version") {
      options->version = true;
      return true;
    } else if (argument == "--tsv") {
      options->tsv = true;
      // A flag given twice is harmless and accepted; only options with a value are refused the
      // second time.
      given.push_back(argument);
    } else if (argument == "--no-header") {
      options->header = false;
      given.push_back(argument);
    } else if (argument == "--summary") {
      options->summary = true;
      given.push_back(argument);
    } else if (argument == "--optimal") {
      // The three commands set a flag of their own and are not put into given, so the lists of
      // accepted options below need not name them.
      options->optimal = true;
    } else if (argument == "--two-cheapest") {
      options->two_cheapest = true;
    } else if (argument == "--combine") {
      options->combine = true;
    } else if (argument == "-o" || argument == "--bound-iterations" ||
               argument == "--effort" || argument == "--time-limit" ||
               argument == "-j" || argument == "-n" || argument == "-s" ||
               argument == "--part" || argument == "--family") {
      if (k + 1 == arguments.size()) {
        *error = argument + " needs a value";
        return false;
      }
      // The next argument is the value whatever it looks like, so "-o -n" writes to a file named
      // "-n". Moving k here keeps the loop from reading the value as an argument.
      const std::string& value = arguments[++k];
      if (std::find(given.begin(), given.end(), argument) != given.end()) {
        *error = argument + " is given twice: give it once";
        return false;
      }
      given.push_back(argument);
      if (argument == "-o") {
        // An empty output means standard output to the commands, so an empty name must not pass
        // for a file.
        if (value.empty()) {
          *error = "-o needs the name of a file";
          return false;
        }
        options->output = value;
        continue;
      }
      if (argument == "--family") {
        if (!family_of_name(value, &options->family, error)) {
          *error = "--family " + value + ": " + *error;
          return false;
        }
        continue;
      }
      if (argument == "--part") {
        uint64_t part = 0;
        uint64_t parts = 0;
        // Limiting P to the largest count of cities makes both numbers fit in int32_t.
        if (!read_part(value, kMostCities, &part, &parts)) {
          *error = "--part " + value + ": give I/P, part I of P, I from 1 to P";
          return false;
        }
        options->part = static_cast<int32_t>(part);
        options->parts = static_cast<int32_t>(parts);
        part_given = true;
        continue;
      }
      if (argument == "-n" || argument == "-s") {
        uint64_t number = 0;
        const uint64_t most = argument == "-n" ? kMostCities : kMostSeed;
        // A seed may be 0 but a count may not: "-n 0" gives "-n 0: give one count of cities, 1 to
        // 2147483647".
        if (!read_decimal(value, most, &number) ||
            (argument == "-n" && number == 0)) {
          *error = argument + " " + value + ": give one " +
                   (argument == "-n" ? "count of cities, 1" : "seed, 0") +
                   " to " + std::to_string(most);
          return false;
        }
        // Set by either option alone; that both were given is checked after the loop, since they
        // may come in any order.
        options->by_seed = true;
        if (argument == "-n") {
          options->cities = static_cast<int32_t>(number);
          given_count = true;
        } else {
          options->seed = static_cast<uint32_t>(number);
          given_seed = true;
        }
        continue;
      }
      if (argument == "-j") {
        uint64_t jobs = 0;
        if (!read_decimal(value, kMostJobs, &jobs) || jobs == 0) {
          *error = "-j " + value + ": give 1 to " + std::to_string(kMostJobs);
          return false;
        }
        options->jobs = static_cast<int>(jobs);
        continue;
      }
      if (argument == "--effort") {
        if (!read_effort(value, &options->effort, error)) {
          return false;
        }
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
      // Every other option with a value has left the loop body by now, so what remains is
      // --bound-iterations. A new option needs a branch above, or its value would be read as
      // iterations. Zero is accepted here.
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
      // A lone "-" also lands here, as the name for standard input.
      files.push_back(argument);
    }
  }
  // Decided first and returned from at once: the files are parts, not an instance with tours, so
  // none of the rules below fit them. Even -o is refused, as the result is a line on standard
  // output.
  if (options->combine) {
    if (files.empty() || !given.empty() || options->optimal ||
        options->two_cheapest) {
      *error = "--combine takes the files of the parts alone";
      return false;
    }
    options->tours = files;
    return true;
  }
  const bool family_given =
      std::find(given.begin(), given.end(), "--family") != given.end();
  // Asks whether the option was given rather than what family is set, because the default family
  // is a value like any other.
  if (family_given && !options->by_seed) {
    *error = "--family names an instance with -n and -s";
    return false;
  }
  // by_seed may still rest on only one of -n and -s here; the missing one is reported further
  // down.
  if (options->two_cheapest &&
      (!options->by_seed || !files.empty() || options->optimal ||
       options->family.kind != FamilyKind::kGerador ||
       !first_not_taken(given, {"-n", "-s", "--part", "-o"}).empty())) {
    *error = "--two-cheapest takes -n and -s, and --part and -o, alone";
    return false;
  }
  if (part_given && !options->two_cheapest) {
    *error = "--part is for --two-cheapest";
    return false;
  }
  // With a seed the instance has no file, so every plain argument is a tour; without one the first
  // is the instance and the rest are tours.
  if (options->by_seed) {
    if (!given_count || !given_seed) {
      *error = "-n and -s name an instance together: give both";
      return false;
    }
    // Named as gerador-batch names its file, less the extension.
    options->instance =
        family_instance_name(options->family, options->cities, options->seed);
    options->tours = files;
  } else if (files.empty()) {
    *error = "no instance: give its file, or -n and -s";
    return false;
  } else {
    options->instance = files[0];
    options->tours.assign(files.begin() + 1, files.end());
  }
  // Must come before the tours are moved to start, as the count is lost after that.
  if (options->optimal && options->tours.size() > 1) {
    *error = "--optimal takes the instance and at most one starting tour";
    return false;
  }
  // An effort of 0 is taken as not given. The default can be chosen only now, because --optimal
  // may stand after any other option on the line.
  if (options->effort == 0) {
    options->effort = options->optimal ? kDefaultEffort : kDefaultCheckEffort;
  }
  // For --optimal the one tour is a starting point, not something to check, so tours ends up
  // empty.
  if (options->optimal && !options->tours.empty()) {
    options->start = options->tours[0];
    options->tours.clear();
  }
  // An empty name was refused above, so an empty output here means that -o was not given.
  if (!options->optimal && !options->two_cheapest && !options->output.empty()) {
    *error = "-o is for --optimal's tour or --two-cheapest's pairs";
    return false;
  }
  if (options->optimal &&
      (options->tsv || options->summary || !options->header)) {
    *error =
        "--tsv, --no-header and --summary are for checking tours, not "
        "with --optimal";
    return false;
  }
  // Catches what the rules so far let through, such as "--optimal -j 4", which is refused by
  // naming -j. The flags for printing were refused just before with a message of their own.
  const std::string idle =
      options->optimal ? first_not_taken(given, {"-n", "-s", "--family", "-o",
                                                 "--effort", "--time-limit"})
                       : "";
  if (!idle.empty()) {
    *error = idle + " is for checking tours, not with --optimal";
    return false;
  }
  // Comes after the rule for --optimal, so that this message is kept for a check of tours that
  // lacks --tsv.
  if (!options->header && !options->tsv) {
    *error = "--no-header is for --tsv's rows";
    return false;
  }
  // Counts over files, which still holds the instance and the starting tour alike, since standard
  // input can be read only once. Each comparison adds 0 or 1, so "- a.tour" passes and "- -" does
  // not.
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

#include "batch_options.h"

#include <algorithm>
#include <limits>
#include <random>
#include <thread>

#include "decimal.h"
#include "matriz.h"

namespace gerador {

const char kBatchUsage[] =
    "usage: gerador-batch -n CITIES [-n CITIES ...] -s SEEDS [-s SEEDS ...] "
    "[-f FORMAT] [-o DIR] [-j JOBS] [-S]\n";

const char kBatchHelp[] =
    "Writes instances of the travelling-salesman problem, one file each,\n"
    "the same as gerador writes to a.txt when started in the second SEED.\n"
    "\n"
    "  -n CITIES  a count of cities, 0 to 2147483647; 100,200 gives two\n"
    "  -s SEEDS   a second since 1970 (UTC), 0 to 4294967295: 1000 one,\n"
    "             1000-1099 a range, 7,11,13 a list, random:K K distinct\n"
    "             seeds drawn at random\n"
    "  -f FORMAT  txt (default, as a.txt), tsplib (FULL_MATRIX),\n"
    "             tsplib-upper (UPPER_ROW) or npy (NumPy int32 array)\n"
    "  -o DIR     the folder for the files, created if missing\n"
    "             (default: the current one)\n"
    "  -j JOBS    instances made at once (default: the processors)\n"
    "  -S, --sync each file on the disk before it takes its name\n"
    "  -h         this help\n"
    "\n"
    "Files are named nCITIES-sSEED.txt, .tsp or .npy; each path is printed\n"
    "once its file is whole.\n";

namespace {

constexpr uint64_t kLargestSeed = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kSeedValues = kLargestSeed + 1;
constexpr char kRandomPrefix[] = "random:";

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) {
      return items;
    }
    start = comma + 1;
  }
}

bool add_counts(const std::string& value, BatchOptions* options,
                std::string* error) {
  for (const std::string& item : split_list(value)) {
    uint64_t count = 0;
    if (!read_decimal(item, kLargestCount, &count)) {
      *error = "-n " + value + ": '" + item +
               "' is not a count of cities from 0 to 2147483647";
      return false;
    }
    options->counts.push_back(static_cast<int32_t>(count));
  }
  return true;
}

// K distinct seeds, uniform over every seed.
void add_random_seeds(uint64_t wanted, std::vector<SeedRange>* seeds) {
  if (wanted == kSeedValues) {
    seeds->push_back({0, static_cast<uint32_t>(kLargestSeed)});
    return;
  }
  std::random_device entropy;
  std::uniform_int_distribution<uint32_t> any_seed;
  std::vector<uint32_t> drawn;
  while (drawn.size() < wanted) {
    while (drawn.size() < wanted) {
      drawn.push_back(any_seed(entropy));
    }
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  }
  for (uint32_t seed : drawn) {
    seeds->push_back({seed, seed});
  }
}

bool add_seeds(const std::string& value, BatchOptions* options,
               std::string* error) {
  const std::string fault = "-s " + value + ": ";
  if (value.compare(0, sizeof kRandomPrefix - 1, kRandomPrefix) == 0) {
    uint64_t wanted = 0;
    if (!read_decimal(value.substr(sizeof kRandomPrefix - 1), kSeedValues,
                      &wanted) ||
        wanted == 0) {
      *error = fault + "random:K takes a count of seeds from 1 to 4294967296";
      return false;
    }
    add_random_seeds(wanted, &options->seeds);
    return true;
  }
  for (const std::string& item : split_list(value)) {
    const size_t dash = item.find('-');
    uint64_t first = 0;
    uint64_t last = 0;
    const bool read =
        dash == std::string::npos
            ? read_decimal(item, kLargestSeed, &first)
            : read_decimal(item.substr(0, dash), kLargestSeed, &first) &&
                  read_decimal(item.substr(dash + 1), kLargestSeed, &last);
    if (!read) {
      *error = fault + "'" + item +
               "' is not a seed, a range FIRST-LAST or random:K of seeds "
               "from 0 to 4294967295";
      return false;
    }
    if (dash == std::string::npos) {
      last = first;
    } else if (last < first) {
      *error = fault + "the range " + item + " ends before it starts";
      return false;
    }
    options->seeds.push_back(
        {static_cast<uint32_t>(first), static_cast<uint32_t>(last)});
  }
  return true;
}

bool set_format(const std::string& value, BatchOptions* options,
                std::string* error) {
  if (value == "txt") {
    options->format = InstanceFormat::kTxt;
  } else if (value == "tsplib") {
    options->format = InstanceFormat::kTsplib;
  } else if (value == "tsplib-upper") {
    options->format = InstanceFormat::kTsplibUpper;
  } else if (value == "npy") {
    options->format = InstanceFormat::kNpy;
  } else {
    *error =
        "-f " + value + ": the formats are txt, tsplib, tsplib-upper and npy";
    return false;
  }
  return true;
}

bool set_jobs(const std::string& value, BatchOptions* options,
              std::string* error) {
  uint64_t jobs = 0;
  if (!read_decimal(value, kMostJobs, &jobs) || jobs == 0) {
    *error = "-j " + value + ": instances at once must be 1 to " +
             std::to_string(kMostJobs);
    return false;
  }
  options->jobs = static_cast<unsigned>(jobs);
  return true;
}

// Sorts the seeds and merges ranges that overlap or touch.
void merge_seed_ranges(std::vector<SeedRange>* seeds) {
  std::sort(
      seeds->begin(), seeds->end(),
      [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
  std::vector<SeedRange> merged;
  for (const SeedRange& range : *seeds) {
    if (!merged.empty() && static_cast<uint64_t>(range.first) <=
                               static_cast<uint64_t>(merged.back().last) + 1) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  *seeds = merged;
}

}  // namespace

bool parse_batch_options(const std::vector<std::string>& arguments,
                         BatchOptions* options, std::string* error) {
  for (size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (argument == "-h" || argument == "--help") {
      options->help = true;
      return true;
    }
    if (argument == "-S" || argument == "--sync") {
      options->sync = true;
      continue;
    }
    const bool option =
        argument.size() >= 2 && argument[0] == '-' &&
        std::string("nsfoj").find(argument[1]) != std::string::npos;
    if (!option) {
      *error = "unknown option '" + argument + "'";
      return false;
    }
    // The value follows in the same argument (-n100) or the next one.
    std::string value = argument.substr(2);
    if (value.empty()) {
      if (k + 1 == arguments.size()) {
        *error = argument + " needs a value";
        return false;
      }
      value = arguments[++k];
    }
    bool taken = true;
    switch (argument[1]) {
      case 'n':
        taken = add_counts(value, options, error);
        break;
      case 's':
        taken = add_seeds(value, options, error);
        break;
      case 'f':
        taken = set_format(value, options, error);
        break;
      case 'o':
        if (value.empty()) {
          *error = "-o needs the name of a folder";
          taken = false;
        } else if (value.find_first_of("\n\r") != std::string::npos) {
          // Each path is printed on a line of its own.
          *error =
              "-o " + value + ": a folder's name may not hold a line break";
          taken = false;
        }
        options->directory = value;
        break;
      default:
        taken = set_jobs(value, options, error);
        break;
    }
    if (!taken) {
      return false;
    }
  }
  if (options->counts.empty()) {
    *error = "no count of cities: give one with -n";
    return false;
  }
  if (options->seeds.empty()) {
    *error = "no seed: give one with -s";
    return false;
  }
  std::sort(options->counts.begin(), options->counts.end());
  options->counts.erase(
      std::unique(options->counts.begin(), options->counts.end()),
      options->counts.end());
  if (is_tsplib(options->format) && options->counts[0] == 0) {
    *error = "-n 0: a TSPLIB instance needs at least one city";
    return false;
  }
  merge_seed_ranges(&options->seeds);
  return true;
}

bool is_tsplib(InstanceFormat format) {
  return format == InstanceFormat::kTsplib ||
         format == InstanceFormat::kTsplibUpper;
}

unsigned jobs_asked(const BatchOptions& options) {
  if (options.jobs != 0) {
    return options.jobs;
  }
  return std::min(kMostJobs, std::max(1U, std::thread::hardware_concurrency()));
}

uint64_t seed_count(const std::vector<SeedRange>& seeds) {
  uint64_t count = 0;
  for (const SeedRange& range : seeds) {
    count += uint64_t{range.last} - range.first + 1;
  }
  return count;
}

}  // namespace gerador

/*
 * Turns gerador-batch's arguments into a BatchOptions, or into one line of error text. Each
 * argument is checked and stored as it is met, with counts and seeds adding up over repeated
 * options. Rules that join several options wait until the last argument, so options may come in
 * any order. Counts and seeds are then put into the ascending form, free of duplicates, from which
 * the batch's positions are counted. The functions at the end read the finished options.
 */
#include "batch_options.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <thread>

#include "decimal.h"
#include "input_file.h"
#include "machine.h"
#include "matriz.h"
#include "say.h"
#include "seed_order.h"

namespace gerador {

const char kBatchUsage[] =
    "usage: gerador-batch -n CITIES [-n CITIES ...] -s SEEDS [-s SEEDS ...] "
    "[--family FAMILY] [-f FORMAT] [-o DIR] [-j JOBS] [-S] [--part I/P] "
    "[--optimal "
    "[--effort N] [--time-limit SECONDS]] [--list]\n";

const char kBatchHelp[] =
    "Writes instances of the travelling-salesman problem, one file each,\n"
    "the same as gerador writes to a.txt when started in the second SEED.\n"
    "\n"
    "  -n CITIES  a count of cities, 0 to 2147483647; 100,200 gives two\n"
    "  -s SEEDS   a second since 1970 (UTC), 0 to 4294967295: 1000 one,\n"
    "             1000-1099 a range, 7,11,13 a list, @FILE those in a file\n"
    "             (@- standard input), random:K K distinct seeds drawn at\n"
    "             random for each count, random:K@KEY the same again\n"
    "  --family FAMILY\n"
    "             gerador (default: distances 45 to 144), uniform (points in\n"
    "             a square of side 1000000, EUC_2D), clustered (points\n"
    "             around CITIES/10 centres, EUC_2D) or matrix:LOW-HIGH\n"
    "             (distances LOW to HIGH); see gerador-batch(1)\n"
    "  -f FORMAT  txt (default, as a.txt), tsplib (FULL_MATRIX),\n"
    "             tsplib-upper (UPPER_ROW), npy (NumPy int32 array) or,\n"
    "             for points, tsplib-coords (NODE_COORD_SECTION, EUC_2D)\n"
    "  -o DIR     the folder for the files, created if missing\n"
    "             (default: the current one)\n"
    "  -j JOBS    instances made at once (default: the processors)\n"
    "  -S, --sync each file on the disk before it takes its name\n"
    "  --part I/P only the instances at positions I, I+P, I+2P, ... of the\n"
    "             batch (counts, then seeds), for part I of P machines\n"
    "  --optimal  beside each instance, its name with .opt.tour, a tour\n"
    "             proven shortest\n"
    "  --effort N how much work --optimal may do on each instance: N units\n"
    "             of a million steps, a millisecond or two each (default:\n"
    "             40000, about a minute); the same N gives the same tours and\n"
    "             statuses on any machine, at any load, with any -j; an\n"
    "             instance left undecided is named, and the status is 3\n"
    "  --time-limit SECONDS\n"
    "             also stop each search after SECONDS of wall time (default:\n"
    "             no limit); what is proven then depends on the machine\n"
    "  --list     writes nothing: prints each instance's count, seed and\n"
    "             file (and --optimal's tour file), tab-separated\n"
    "  --version  the version\n"
    "  -h         this help\n"
    "\n"
    "Files are named nCITIES-sSEED.txt, .tsp or .npy, after the family's\n"
    "name for the others (uniform-n1000-s7.tsp, matrix0-999-n50-s1.txt);\n"
    "each path is printed once its file is whole.\n";

namespace {

// Seeds are held in 32 bits, so a value read within this bound can be cast to uint32_t without
// loss.
constexpr uint64_t kLargestSeed = std::numeric_limits<uint32_t>::max();
// One more than 32 bits can hold, which is why these constants are 64-bit: it is the largest K
// that random:K can draw without repeating a seed.
constexpr uint64_t kSeedValues = kLargestSeed + 1;
// An array, not a pointer, so that sizeof gives its length: 8 with the closing null, hence the "-
// 1" wherever the prefix is measured.
constexpr char kRandomPrefix[] = "random:";

// Keeps empty items, leaving them to the caller's number reader: "7,,11" gives "7", "" and "11",
// and an empty text gives one empty item.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // After the last comma, the length is npos less start; substr cuts it to what remains, so the
    // final item needs no case of its own.
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) {
      return items;
    }
    start = comma + 1;
  }
}

// Appends to the counts already there, so -n may be repeated. When an item is refused, those
// before it stay in options, which the caller must then not use.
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

constexpr char kFilePrefix = '@';
// The same character as kFilePrefix without a clash: that one counts only at the very start of a
// value, this one only after "random:".
constexpr char kKeySeparator = '@';
// Sixteen hexadecimal digits are exactly 64 bits: a key within this length cannot overflow a
// uint64_t, and the buffer in drawn_seeds_note is sized by it.
constexpr size_t kLongestKey = 16;
constexpr int kHexBase = 16;

// Seeds separated by blanks, commas or line breaks.
std::vector<std::string> split_seed_text(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  // The blank added at the end closes the last item, which would otherwise be lost when the text
  // does not end in a separator.
  for (char c : text + " ") {
    if (c == ' ' || c == ',' || c == '\n' || c == '\t' || c == '\r') {
      // Runs of separators give no empty items, unlike in split_list: "7, 11\r\n" gives just "7"
      // and "11".
      if (!item.empty()) {
        items.push_back(item);
      }
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

// Reads until the input ends instead of asking for its size, which standard input may not have.
// Appends to *text, and on failure may leave part of the input there.
bool read_whole(const std::string& path, std::string* text,
                std::string* error) {
  FILE* file = open_input(path, error);
  if (file == nullptr) {
    return false;
  }
  char piece[1 << 16];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) {
    text->append(piece, got);
  }
  // The error flag and its cause are taken before fclose, after which the stream may not be used
  // and the cause may be overwritten.
  const bool read = !std::ferror(file);
  const int cause = last_error();
  // Standard input belongs to the whole process, so it is left open.
  if (file != stdin) {
    std::fclose(file);
  }
  if (!read) {
    *error = read_failure_text(path, cause);
  }
  return read;
}

// KEY of random:K@KEY: one to sixteen hexadecimal digits.
bool read_key(const std::string& text, uint64_t* key) {
  // Checked in full before std::stoull, which throws on an empty text or too large a value, and
  // would accept a sign, leading blanks or trailing characters.
  if (text.empty() || text.size() > kLongestKey ||
      text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return false;
  }
  *key = std::stoull(text, nullptr, kHexBase);
  return true;
}

// Reads K or K@KEY after the prefix: "random:5@ff" leaves "5@ff", with the separator at 1, a count
// of 5 and a key of 255. `fault` is the start of the message, naming the option and its value.
bool add_random_seeds(const std::string& value, const std::string& fault,
                      BatchOptions* options, std::string* error) {
  const std::string draw = value.substr(sizeof kRandomPrefix - 1);
  const size_t at = draw.find(kKeySeparator);
  uint64_t wanted = 0;
  // Without a separator, `at` is npos and substr gives the whole text. Zero is refused because a
  // count of 0 in options means that no draw was asked for.
  if (!read_decimal(draw.substr(0, at), kSeedValues, &wanted) || wanted == 0) {
    *error = fault + "random:K takes a count of seeds from 1 to 4294967296";
    return false;
  }
  if (at != std::string::npos &&
      !read_key(draw.substr(at + 1), &options->random.key)) {
    *error = fault + "the KEY of random:K@KEY is 1 to 16 hexadecimal digits";
    return false;
  }
  // A count already set means an earlier -s asked for a draw; options has room for one only.
  if (options->random.count != 0) {
    *error = fault + "random:K is given once a batch";
    return false;
  }
  options->random.count = wanted;
  options->random.key_given = at != std::string::npos;
  return true;
}

// Adds one seed or one range, both ends included: "1000-1099" splits at 4 into 1000 and 1099, a
// hundred seeds. Ranges are stored as given, and may overlap until merge_seed_ranges runs.
bool add_seed_item(const std::string& item, const std::string& fault,
                   BatchOptions* options, std::string* error) {
  const size_t dash = item.find('-');
  uint64_t first = 0;
  uint64_t last = 0;
  const bool read =
      dash == std::string::npos
          ? read_decimal(item, kLargestSeed, &first)
          : read_decimal(item.substr(0, dash), kLargestSeed, &first) &&
                read_decimal(item.substr(dash + 1), kLargestSeed, &last);
  if (!read) {
    *error = fault + "'" + quoted(item) +
             "' is not a seed, a range FIRST-LAST, @FILE or random:K of "
             "seeds from 0 to 4294967295";
    return false;
  }
  // A single seed is stored as a range whose two ends are equal, so later code has one form to
  // handle.
  if (dash == std::string::npos) {
    last = first;
  } else if (last < first) {
    *error = fault + "the range " + item + " ends before it starts";
    return false;
  }
  options->seeds.push_back(
      {static_cast<uint32_t>(first), static_cast<uint32_t>(last)});
  return true;
}

// Chooses among the three forms of -s by how the value starts: a draw, a file, or a list.
bool add_seeds(const std::string& value, BatchOptions* options,
               std::string* error) {
  const std::string fault = "-s " + value + ": ";
  if (value.compare(0, sizeof kRandomPrefix - 1, kRandomPrefix) == 0) {
    return add_random_seeds(value, fault, options, error);
  }
  std::vector<std::string> items = split_list(value);
  // Everything after the @ is the file's name, commas included, so a file cannot be one item of a
  // list. Its contents replace the items split above.
  if (!value.empty() && value[0] == kFilePrefix) {
    std::string text;
    if (!read_whole(value.substr(1), &text, error)) {
      *error = fault + *error;
      return false;
    }
    items = split_seed_text(text);
    if (items.empty()) {
      *error = fault + "the file holds no seed";
      return false;
    }
  }
  // Items from a file go through the same reader as those of a list, so a file may hold ranges as
  // well as single seeds.
  for (const std::string& item : items) {
    if (!add_seed_item(item, fault, options, error)) {
      return false;
    }
  }
  return true;
}

// --part I/P: I from 1 to P.
bool set_part(const std::string& value, BatchOptions* options,
              std::string* error) {
  uint64_t part = 0;
  uint64_t parts = 0;
  if (!read_part(value, kLargestReadable, &part, &parts)) {
    *error = "--part " + value + ": give I/P, part I of P, I from 1 to P";
    return false;
  }
  options->part = part;
  options->parts = parts;
  return true;
}

bool set_format(const std::string& value, BatchOptions* options,
                std::string* error) {
  // Whether the format suits the family is checked after the last argument, since --family may
  // follow -f.
  if (!format_of_name(value, &options->format)) {
    *error =
        "-f " + value +
        ": the formats are txt, tsplib, tsplib-upper, npy and tsplib-coords";
    return false;
  }
  return true;
}

bool set_jobs(const std::string& value, BatchOptions* options,
              std::string* error) {
  uint64_t jobs = 0;
  // Zero is refused because jobs_asked takes 0 in options to mean that -j was not given.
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
  // Ordering by first seed is enough: a range can then only meet the last one merged, never an
  // earlier one.
  std::sort(
      seeds->begin(), seeds->end(),
      [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
  std::vector<SeedRange> merged;
  for (const SeedRange& range : *seeds) {
    // Widened to 64 bits because 4294967295 + 1 would wrap to 0 in 32. The 1 joins ranges that
    // only touch: 1-5 and 6-9 become 1-9.
    if (!merged.empty() && static_cast<uint64_t>(range.first) <=
                               static_cast<uint64_t>(merged.back().last) + 1) {
      // The larger end is kept because a range may lie inside the one before: 1-100 followed by
      // 20-30 must still end at 100.
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  *seeds = merged;
}

}  // namespace

// Returns false with *error set at the first fault, leaving options partly filled. Expects options
// at their defaults, since counts, seeds and seeds_before are appended to.
bool parse_batch_options(const std::vector<std::string>& arguments,
                         BatchOptions* options, std::string* error) {
  bool part_given = false;
  for (size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    // Help and version return at once, before later arguments and the closing checks: options may
    // then lack counts and seeds, so the caller must look at these flags first.
    if (argument == "-h" || argument == "--help") {
      options->help = true;
      return true;
    }
    if (argument == "--version") {
      options->version = true;
      return true;
    }
    if (argument == "-S" || argument == "--sync") {
      options->sync = true;
      continue;
    }
    if (argument == "--optimal") {
      options->optimal = true;
      continue;
    }
    if (argument == "--list") {
      options->list = true;
      continue;
    }
    if (argument == "--effort") {
      // Long options take their value from the next argument only. Its presence is tested before
      // ++k steps onto it, so the loop does not read it again as an option.
      if (k + 1 == arguments.size()) {
        *error = "--effort needs a value";
        return false;
      }
      if (!read_effort(arguments[++k], &options->effort, error)) {
        return false;
      }
      // Recorded apart from the value, so that the check after the loop can tell a value given
      // from the default.
      options->effort_given = true;
      continue;
    }
    if (argument == "--time-limit") {
      if (k + 1 == arguments.size()) {
        *error = "--time-limit needs a value";
        return false;
      }
      const std::string& value = arguments[++k];
      if (!read_seconds(value, &options->time_limit)) {
        *error =
            "--time-limit " + value + ": give seconds above 0, at most a year";
        return false;
      }
      options->time_limit_given = true;
      continue;
    }
    if (argument == "--family") {
      if (k + 1 == arguments.size()) {
        *error = "--family needs a value";
        return false;
      }
      if (!family_of_name(arguments[++k], &options->family, error)) {
        *error = "--family " + arguments[k] + ": " + *error;
        return false;
      }
      continue;
    }
    if (argument == "--part") {
      if (k + 1 == arguments.size()) {
        *error = "--part needs a value";
        return false;
      }
      // Two parts would leave it to the order which share of the batch
      // this machine makes; another machine may be making the same.
      if (part_given) {
        *error = "--part is given twice: a machine makes one part";
        return false;
      }
      part_given = true;
      if (!set_part(arguments[++k], options, error)) {
        return false;
      }
      continue;
    }
    // A lone "-" fails the length test, and any other letter falls through to the unknown option
    // message.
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
      // Taken as it stands, even when it is empty or begins with a dash.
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
        // Still empty only when the next argument was itself empty, as in -o "".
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
      // Only 'j' is left here, by the test of the letters above.
      default:
        taken = set_jobs(value, options, error);
        break;
    }
    if (!taken) {
      return false;
    }
  }
  // Checked after the loop because --optimal may come after the options that depend on it.
  if (options->time_limit_given && !options->optimal) {
    *error = "--time-limit is for --optimal";
    return false;
  }
  if (options->effort_given && !options->optimal) {
    *error = "--effort is for --optimal";
    return false;
  }
  if (options->counts.empty()) {
    *error = "no count of cities: give one with -n";
    return false;
  }
  // The counts are not sorted yet, so a 0 may stand anywhere among them.
  if (options->optimal &&
      std::find(options->counts.begin(), options->counts.end(), 0) !=
          options->counts.end()) {
    *error = "-n 0: an instance of 0 cities has no tour for --optimal to find";
    return false;
  }
  if (options->seeds.empty() && options->random.count == 0) {
    *error = "no seed: give one with -s";
    return false;
  }
  if (options->random.count != 0 && !options->seeds.empty()) {
    *error =
        "random:K gives each count its own seeds: it cannot be mixed "
        "with seeds given one by one";
    return false;
  }
  if (options->random.count != 0 && !options->random.key_given) {
    // A key drawn afresh would differ from machine to machine, and the parts would then not add up
    // to one batch.
    if (options->parts > 1) {
      *error =
          "--part needs the same seeds on every machine: give "
          "random:K@KEY, with a KEY of your own";
      return false;
    }
    // Drawn once, here, so that everything later works from the same key. key_given stays false,
    // which keeps a drawn key distinct from one given.
    options->random.key = fresh_key();
  }
  // Sorted first because std::unique drops only neighbours that are equal: 200,100,200 becomes
  // 100,200. A count left in twice would have two instances written to the same file name.
  std::sort(options->counts.begin(), options->counts.end());
  options->counts.erase(
      std::unique(options->counts.begin(), options->counts.end()),
      options->counts.end());
  if (options->format == InstanceFormat::kTsplibCoords &&
      !has_points(options->family)) {
    *error = "-f tsplib-coords: the " + family_name(options->family) +
             " family's cities are no points; its formats are txt, tsplib, "
             "tsplib-upper and npy";
    return false;
  }
  // The counts are sorted and not empty by now, so the first is the smallest, and the only one
  // that needs testing for 0.
  if (is_tsplib(options->format) && options->counts[0] == 0) {
    *error = "-n 0: a TSPLIB instance needs at least one city";
    return false;
  }
  // Must come before the sums below, which count each range in its final place. With random:K
  // there are no ranges, and seeds_before stays empty.
  merge_seed_ranges(&options->seeds);
  uint64_t before = 0;
  for (const SeedRange& range : options->seeds) {
    // The number of seeds in all earlier ranges, at the same index as its range: 5-7 and 10-12
    // give 0 and 3.
    options->seeds_before.push_back(before);
    // Computed in 64 bits, as the full range 0-4294967295 holds 4294967296 seeds, which 32 bits
    // would turn into 0.
    before += uint64_t{range.last} - range.first + 1;
  }
  return true;
}

// Gives the -s value that repeats the draw, in the form add_random_seeds reads.
std::string drawn_seeds_note(const RandomSeeds& random) {
  char key[kLongestKey + 1];
  // Padded with zeros to sixteen digits, which fill the buffer with its closing null: a key of 255
  // is written 00000000000000ff, and read_key turns it back into 255.
  std::snprintf(key, sizeof key, "%016llx",
                static_cast<unsigned long long>(random.key));
  return "seeds drawn at random; -s random:" + std::to_string(random.count) +
         "@" + key + " draws the same again";
}

unsigned jobs_asked(const BatchOptions& options) {
  if (options.jobs != 0) {
    return options.jobs;
  }
  // hardware_concurrency may return 0 when the number is not known, so at least 1 is used. The
  // upper bound is the one set_jobs puts on -j.
  return std::min(kMostJobs, std::max(1U, std::thread::hardware_concurrency()));
}

// Counts a seed once for each range that holds it, so the total is of distinct seeds only when the
// ranges have been merged.
uint64_t seed_count(const std::vector<SeedRange>& seeds) {
  uint64_t count = 0;
  for (const SeedRange& range : seeds) {
    count += uint64_t{range.last} - range.first + 1;
  }
  return count;
}

}  // namespace gerador

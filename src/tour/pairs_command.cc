/*
 * Runs the two halves of a bound shared out over several machines. One command computes the pairs
 * of some rows and writes them as text; the other reads such texts back and joins them into one
 * number. Both turn a failure into a message on standard error and status 1. The text format links
 * the two, so its writer and its reader have to change together.
 */
#include "pairs_command.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cheapest_pairs.h"
#include "cheapest_pairs_text.h"
#include "report.h"
#include "say.h"
#include "seed_distances.h"

namespace gerador {
namespace {

void say(const std::string& message) { say_as("gerador-tour", message); }

}  // namespace

int run_two_cheapest(const TourOptions& options) {
  CheapestPairs pairs;
  try {
    pairs = cheapest_pairs_of_rows(options.cities, options.seed, options.part,
                                   options.parts);
  } catch (const std::bad_alloc&) {
    say(seed_instance_name(options.cities, options.seed) +
        ": not enough memory for the two cheapest pairs of its " +
        std::to_string(options.cities) + " cities");
    return 1;
  }
  // The empty list of inputs is right here: everything comes from -n and -s, so no file could be
  // overwritten by its own result.
  return write_command_output(options.output, cheapest_pairs_text(pairs), {},
                              "each city's two cheapest pairs of " +
                                  seed_instance_name(pairs.n, pairs.seed) +
                                  ", part " + std::to_string(pairs.part) + "/" +
                                  std::to_string(pairs.parts));
}

int run_combine(const TourOptions& options) {
  std::vector<CheapestPairs> parts;
  int64_t bound = 0;
  std::string error;
  try {
    for (const std::string& path : options.tours) {
      CheapestPairs part;
      if (!read_cheapest_pairs(path, &part, &error)) {
        say(printable(path) + ": " + error);
        return 1;
      }
      parts.push_back(std::move(part));
    }
    // Combining works on all the parts at once, so they stay in memory together, and bad_alloc is
    // caught around the reading and this call alike.
    if (!combine_cheapest_pairs(parts, &bound, &error)) {
      say(error);
      return 1;
    }
  } catch (const std::bad_alloc&) {
    say("not enough memory for the parts' cities: " +
        std::to_string(parts.size()) + " parts read");
    return 1;
  }
  // parts[0] exists because the option parser refuses --combine without a file, and a file that
  // cannot be read has already returned.
  const int32_t count = parts[0].parts;
  std::printf(
      "%s: %d cities, every tour at least %lld (each city's two "
      "cheapest pairs, from %d %s)\n",
      seed_instance_name(parts[0].n, parts[0].seed).c_str(), parts[0].n,
      static_cast<long long>(bound), count, count == 1 ? "part" : "parts");
  // printf may only have filled a buffer; a failed write, as on a full disk, can show up first at
  // the flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace gerador

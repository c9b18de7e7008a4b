// The command line of gerador-batch.
#ifndef GERADOR_BATCH_OPTIONS_H_
#define GERADOR_BATCH_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "family.h"
#include "hidden_file.h"
#include "matrix_text.h"
#include "work_budget.h"

namespace gerador {

// The seeds from first to last, both included.
struct SeedRange {
  uint32_t first;
  uint32_t last;
};

// -s random:K: K seeds for each count, the first K of the permutation of
// every seed that the key and the count choose.
struct RandomSeeds {
  uint64_t count = 0;  // K; 0 where the seeds are listed instead
  uint64_t key = 0;
  bool key_given = false;  // else drawn from the system's entropy source
};

struct BatchOptions {
  std::vector<int32_t> counts;         // ascending, each once
  std::vector<SeedRange> seeds;        // ascending, apart: each seed once
  std::vector<uint64_t> seeds_before;  // the seeds in the ranges before each
  RandomSeeds random;
  uint64_t part = 1;  // --part PART/PARTS
  uint64_t parts = 1;
  Family family;  // gerador's own unless --family
  InstanceFormat format = InstanceFormat::kTxt;
  std::string directory;  // empty for the current one
  unsigned jobs = 0;      // 0 for the number of processors
  bool sync = false;      // each file on the disk before it takes its name
  bool optimal = false;   // a proven shortest tour beside each instance
  int64_t effort = kDefaultEffort;  // the work of --optimal's search each
  bool effort_given = false;
  double time_limit = 0;  // a wall-clock cap on each search; 0 for none
  bool time_limit_given = false;
  bool list = false;  // the batch's instances and files, nothing written
  bool help = false;
  bool version = false;
};

// The most jobs -j takes: one hidden file each at a time.
constexpr unsigned kMostJobs = static_cast<unsigned>(kMostFilesAtOnce);

extern const char kBatchUsage[];
extern const char kBatchHelp[];

// Reads the arguments after the program's name. Returns false with *error
// naming the first fault, in the user's words, when they are not a batch.
// `-s @FILE` reads the file (`@-` standard input); `-s random:K` without a
// key takes one from the system's entropy source.
bool parse_batch_options(const std::vector<std::string>& arguments,
                         BatchOptions* options, std::string* error);

// What gerador-batch says of seeds drawn with a fresh key: the option that
// draws them again.
std::string drawn_seeds_note(const RandomSeeds& random);

// The jobs asked for: -j, or the number of processors, at most kMostJobs.
unsigned jobs_asked(const BatchOptions& options);

// The number of seeds in the ranges.
uint64_t seed_count(const std::vector<SeedRange>& seeds);

}  // namespace gerador

#endif  // GERADOR_BATCH_OPTIONS_H_

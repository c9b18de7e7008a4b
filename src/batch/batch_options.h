// The command line of gerador-batch.
#ifndef GERADOR_BATCH_OPTIONS_H_
#define GERADOR_BATCH_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "hidden_file.h"

namespace gerador {

enum class InstanceFormat { kTxt, kTsplib, kTsplibUpper, kNpy };

// True for the formats that TSPLIB defines.
bool is_tsplib(InstanceFormat format);

// The seeds from first to last, both included.
struct SeedRange {
  uint32_t first;
  uint32_t last;
};

struct BatchOptions {
  std::vector<int32_t> counts;   // ascending, each once
  std::vector<SeedRange> seeds;  // ascending, apart: each seed once
  InstanceFormat format = InstanceFormat::kTxt;
  std::string directory;  // empty for the current one
  unsigned jobs = 0;      // 0 for the number of processors
  bool sync = false;      // each file on the disk before it takes its name
  bool help = false;
};

// The most jobs -j takes: one hidden file each at a time.
constexpr unsigned kMostJobs = static_cast<unsigned>(kMostFilesAtOnce);

extern const char kBatchUsage[];
extern const char kBatchHelp[];

// Reads the arguments after the program's name. Returns false with *error
// naming the first fault, in the user's words, when they are not a batch.
// `-s random:K` draws its seeds from the system's entropy source.
bool parse_batch_options(const std::vector<std::string>& arguments,
                         BatchOptions* options, std::string* error);

// The jobs asked for: -j, or the number of processors, at most kMostJobs.
unsigned jobs_asked(const BatchOptions& options);

// The number of seeds in the ranges.
uint64_t seed_count(const std::vector<SeedRange>& seeds);

}  // namespace gerador

#endif  // GERADOR_BATCH_OPTIONS_H_

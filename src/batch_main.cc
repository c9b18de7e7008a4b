// gerador-batch: writes the instances that gerador would write in the
// seconds given, for the counts given, each in a file of its own and in
// the format a solver reads.

#include <cstdio>
#include <string>
#include <vector>

#include "batch.h"
#include "batch_file.h"
#include "batch_options.h"
#include "interruption.h"
#include "pages.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  gerador::BatchOptions options;
  std::string error;
  if (!gerador::parse_batch_options(arguments, &options, &error)) {
    std::fprintf(stderr, "gerador-batch: %s\n%s", error.c_str(),
                 gerador::kBatchUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(gerador::kBatchUsage, stdout);
    std::fputs(gerador::kBatchHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  gerador::record_interruptions();
  std::string lowered;
  const unsigned jobs =
      gerador::plan_jobs(options, gerador::memory_limit(), &lowered, &error);
  if (jobs == 0) {
    std::fprintf(stderr, "gerador-batch: %s\n", error.c_str());
    return 1;
  }
  if (!lowered.empty()) {
    std::fprintf(stderr, "gerador-batch: %s\n", lowered.c_str());
  }
  if (!options.directory.empty()) {
    error = gerador::make_folder(options.directory);
    if (!error.empty()) {
      std::fprintf(stderr, "gerador-batch: cannot create the folder %s: %s\n",
                   options.directory.c_str(), error.c_str());
      return 1;
    }
  }
  return gerador::run_batch(options, jobs);
}

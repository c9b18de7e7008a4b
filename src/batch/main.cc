// gerador-batch: writes the instances that gerador would write in the
// seconds given, for the counts given, each in a file of its own and in
// the format a solver reads.

#include <cstdio>
#include <string>
#include <vector>

#include "batch.h"
#include "batch_options.h"
#include "hidden_file.h"
#include "instance_text.h"
#include "memory_plan.h"
#include "message.h"
#include "stop.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  gerador::BatchOptions options;
  std::string error;
  if (!gerador::parse_batch_options(arguments, &options, &error)) {
    gerador::say(error);
    std::fputs(gerador::kBatchUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(gerador::kBatchUsage, stdout);
    std::fputs(gerador::kBatchHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  gerador::stop_on_signals();
  const int32_t largest = options.counts.back();
  const gerador::JobPlan plan = gerador::plan_jobs(
      gerador::jobs_asked(options),
      options.counts.size() * gerador::seed_count(options.seeds), largest,
      gerador::path_in_folder(options.directory, gerador::instance_file_name(
                                                     options.format, largest,
                                                     options.seeds[0].first)),
      gerador::memory_given());
  if (plan.jobs == 0) {
    gerador::say(plan.refusal);
    return 1;
  }
  if (!plan.lowered.empty()) {
    gerador::say(plan.lowered);
  }
  const gerador::Result folder =
      gerador::open_folder(options.directory, options.sync);
  if (!folder.done()) {
    gerador::say(gerador::message_of(folder));
    return 1;
  }
  return gerador::run_batch(options, plan.jobs);
}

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
#include "progress.h"
#include "seed_order.h"
#include "stop.h"
#include "version.h"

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
  if (options.help || options.version) {
    return gerador::print_version_or_help("gerador-batch", options.version,
                                          gerador::kBatchUsage,
                                          gerador::kBatchHelp);
  }
  if (options.random.count != 0 && !options.random.key_given) {
    gerador::say(gerador::drawn_seeds_note(options.random));
  }

  gerador::stop_on_signals();
  const uint64_t seeds = gerador::seeds_per_count(options);
  const uint64_t batch = options.counts.size() * seeds;
  const uint64_t in_part = gerador::positions_in_part(options, 0, batch);
  if (in_part == 0) {
    // A job array may have more tasks than the batch has instances: a
    // note on standard error, where it does not join the files' list.
    gerador::say("part " + std::to_string(options.part) + " of " +
                 std::to_string(options.parts) +
                 " holds no instance, nothing to write: the batch has " +
                 std::to_string(batch) +
                 (batch == 1 ? " instance" : " instances"));
    return 0;
  }
  if (options.list) {
    return gerador::list_batch(options);
  }
  const gerador::Instance largest =
      gerador::instance_at(options, batch - seeds);
  const std::string largest_path = gerador::path_in_folder(
      options.directory,
      gerador::instance_file_name(options.format, options.family, largest.n,
                                  largest.seed));
  // A family's instances are made row by row, never held for their text.
  const gerador::JobPlan plan =
      options.family.kind == gerador::FamilyKind::kGerador
          ? gerador::plan_jobs(
                gerador::jobs_asked(options), in_part, largest.n, largest_path,
                gerador::memory_given(),
                gerador::expected_bytes(options.format, largest.n),
                gerador::free_disk_bytes(options.directory))
          : gerador::plan_family_jobs(
                gerador::jobs_asked(options), in_part, largest.n, largest_path,
                gerador::memory_given(),
                gerador::family_instance_memory(options.family, largest.n,
                                                options.optimal));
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
  return gerador::run_batch(options, plan.jobs, plan.computed);
}

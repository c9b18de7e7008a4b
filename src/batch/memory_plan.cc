#include "memory_plan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "distances.h"
#include "instance_text.h"
#include "progress.h"
#include "seed_distances.h"
#include "triangle.h"

namespace gerador {

namespace {

// Beside its triangle and its band, an instance fills three blocks of text
// and a little of its threads' stacks and the C library's memory.
constexpr uint64_t kInstanceOverhead = uint64_t{6} << 20;
// A job's threads: the worker, the triangle's filler and the formatter.
constexpr uint64_t kThreadsPerJob = 3;
// Of a job's threads only the worker allocates, and so starts a heap of
// its own.
constexpr uint64_t kHeapsPerJob = 1;

uint64_t saturating_sum(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

uint64_t saturating_product(uint64_t a, uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

std::string figure(uint64_t bytes) {
  return bytes_text(static_cast<double>(bytes));
}

// A matrix family's band of rows, at most, and its streams.
constexpr uint64_t kFamilyBandBytes = uint64_t{9} << 20;

// The plan of `asked` jobs of `each` bytes an instance.
JobPlan plan_with(unsigned asked, uint64_t instances, int32_t largest,
                  const std::string& largest_path, const MemoryGiven& given,
                  uint64_t each, bool computed);

}  // namespace

uint64_t instance_memory(int32_t n, bool computed) {
  return (computed ? 0 : triangle_bytes(n)) + instance_text_bytes(n, computed) +
         kInstanceOverhead;
}

uint64_t free_disk_bytes(const std::string& folder) {
  std::error_code failure;
  std::filesystem::path path = std::filesystem::absolute(
      std::filesystem::u8path(folder.empty() ? "." : folder), failure);
  while (!failure) {
    const std::filesystem::space_info space =
        std::filesystem::space(path, failure);
    if (!failure) {
      return space.available;
    }
    if (path.parent_path() == path) {
      break;
    }
    failure.clear();
    path = path.parent_path();
  }
  return UINT64_MAX;
}

JobPlan plan_jobs(unsigned asked, uint64_t instances, int32_t largest,
                  const std::string& largest_path, const MemoryGiven& given,
                  uint64_t largest_bytes, uint64_t disk_free) {
  JobPlan held =
      plan_jobs_of(asked, instances, largest, largest_path, given, false);
  if (held.jobs > 0) {
    return held;
  }
  if (largest_bytes > disk_free) {
    held.refusal +=
        "; nor can it be computed as it is written: its file "
        "takes " +
        figure(largest_bytes) + ", and the disk has " + figure(disk_free) +
        " free";
    return held;
  }
  // Where not even one triangle fits, the instances are computed from
  // their seed as they are written: the same bytes, a band's memory.
  JobPlan computed =
      plan_jobs_of(asked, instances, largest, largest_path, given, true);
  if (computed.jobs == 0) {
    return held;
  }
  const std::string why =
      "instances of " + std::to_string(largest) +
      " cities are computed as they are written, not "
      "held: " +
      held.refusal.substr(held.refusal.find("an instance of"));
  computed.lowered =
      computed.lowered.empty() ? why : why + "; " + computed.lowered;
  return computed;
}

uint64_t family_instance_memory(const Family& family, int32_t n, bool optimal) {
  const uint64_t cities = static_cast<uint64_t>(n);
  const uint64_t pairs = pair_count(n);
  // Points: 8 bytes a city, and a row of 4; a matrix family: its band.
  const uint64_t text = has_points(family)
                            ? cities * (sizeof(GridPoint) + sizeof(int32_t))
                            : kFamilyBandBytes;
  const uint64_t searched =
      optimal && n <= kMostHeldCities
          ? pairs * sizeof(int32_t) +
                (has_points(family) ? cities * sizeof(GridPoint) : 0)
          : 0;
  return text + searched + kInstanceOverhead;
}

JobPlan plan_family_jobs(unsigned asked, uint64_t instances, int32_t largest,
                         const std::string& largest_path,
                         const MemoryGiven& given, uint64_t each) {
  return plan_with(asked, instances, largest, largest_path, given, each, false);
}

JobPlan plan_jobs_of(unsigned asked, uint64_t instances, int32_t largest,
                     const std::string& largest_path, const MemoryGiven& given,
                     bool computed) {
  return plan_with(asked, instances, largest, largest_path, given,
                   instance_memory(largest, computed), computed);
}

namespace {

JobPlan plan_with(unsigned asked, uint64_t instances, int32_t largest,
                  const std::string& largest_path, const MemoryGiven& given,
                  uint64_t each, bool computed) {
  const uint64_t threads_of_job =
      saturating_sum(saturating_product(kThreadsPerJob, given.thread_stack),
                     saturating_product(kHeapsPerJob, given.thread_heap));
  const uint64_t address_space_of_job = saturating_sum(each, threads_of_job);
  const uint64_t printing_thread =
      saturating_sum(given.thread_stack, given.thread_heap);
  const uint64_t address_space = given.address_space > printing_thread
                                     ? given.address_space - printing_thread
                                     : 0;
  // Whichever limit binds first names the figures of the messages.
  const bool address_space_binds =
      address_space / address_space_of_job < given.available / each;
  const uint64_t takes = address_space_binds ? address_space_of_job : each;
  const uint64_t can_be_had =
      address_space_binds ? address_space : given.available;
  const uint64_t fitting = can_be_had / takes;

  // Under an address-space limit the threads' stacks and heaps may be
  // most of what a job takes: said, so that the figure is not read as the
  // instance's own.
  const std::string what_takes = address_space_binds
                                     ? " cities and its job's threads take " +
                                           figure(takes) + " of address space"
                                     : " cities takes " + figure(takes);
  JobPlan plan;
  plan.computed = computed;
  if (fitting == 0) {
    plan.refusal = largest_path + ": not enough memory: an instance of " +
                   std::to_string(largest) + what_takes + ", and " +
                   figure(can_be_had) + " can be had";
    return plan;
  }
  const uint64_t jobs = std::min<uint64_t>(asked, instances);
  plan.jobs = static_cast<unsigned>(std::min(jobs, fitting));
  if (jobs > fitting) {
    plan.lowered = "-j " + std::to_string(asked) + " lowered to " +
                   std::to_string(fitting) + ": " + std::to_string(jobs) +
                   " instances of " + std::to_string(largest) +
                   " cities at once take " +
                   figure(saturating_product(jobs, takes)) + ", and " +
                   figure(can_be_had) + " can be had";
  }
  return plan;
}

}  // namespace

}  // namespace gerador

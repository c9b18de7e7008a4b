#include "memory_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kNone = UINT64_MAX;

// What the plan gives for what the machine gives: a table, so that no test
// needs a batch the size of the machine's memory.
TEST(MemoryPlanTest, JobsFromWhatTheMachineGives) {
  // An instance of 10000 cities fills 49995000 + 640000 + 6 MiB bytes.
  const uint64_t each = gerador::instance_memory(10000);
  ASSERT_EQ(each, uint64_t{49995000} + 640000 + 6 * kMiB);
  struct Case {
    const char* what;
    unsigned asked;
    uint64_t instances;
    gerador::MemoryGiven given;
    unsigned jobs;
    const char* said;  // the start of the lowered line or the refusal
  };
  const Case cases[] = {
      {"plenty", 4, 100, {kNone, kNone, 8 * kMiB, 64 * kMiB}, 4, ""},
      {"no more jobs than instances",
       8,
       3,
       {kNone, kNone, 8 * kMiB, 64 * kMiB},
       3,
       ""},
      {"available memory for two",
       4,
       100,
       {2 * each + 1, kNone, 8 * kMiB, 64 * kMiB},
       2,
       "-j 4 lowered to 2: 4 instances of 10000 cities at once take "},
      {"address space for one, once threads are counted",
       2,
       2,
       {kNone, 2 * each + 200 * kMiB, 8 * kMiB, 64 * kMiB},
       1,
       "-j 2 lowered to 1: "},
      {"address space for two without a heap per thread",
       2,
       2,
       {kNone, 2 * each + 200 * kMiB, 8 * kMiB, 0},
       2,
       ""},
      {"not even one",
       1,
       1,
       {each - 1, kNone, 8 * kMiB, 64 * kMiB},
       0,
       "out/n10000-s7.txt: not enough memory: an instance of 10000 cities "
       "takes 56.9 MB, and 56.9 MB can be had"},
      {"no address space for one",
       1,
       1,
       {kNone, each, 8 * kMiB, 64 * kMiB},
       0,
       "out/n10000-s7.txt: not enough memory: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gerador::JobPlan plan = gerador::plan_jobs(
        c.asked, c.instances, 10000, "out/n10000-s7.txt", c.given);
    EXPECT_EQ(plan.jobs, c.jobs);
    const std::string& said = c.jobs == 0 ? plan.refusal : plan.lowered;
    EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said);
    EXPECT_EQ(said.empty(), std::string(c.said).empty()) << said;
  }
}

TEST(MemoryPlanTest, TheMachineTellsSomething) {
  const gerador::MemoryGiven given = gerador::memory_given();
  EXPECT_GT(given.available, 0U);
  EXPECT_GT(given.address_space, 0U);
  EXPECT_GT(given.thread_stack, 0U);
}

}  // namespace

#include "memory_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kNone = UINT64_MAX;

// What the plan gives for what the machine gives: a table, so that no test
// needs a batch the size of the machine's memory.
TEST(MemoryPlanTest, JobsFromWhatTheMachineGives) {
  // An instance of 10000 cities fills 49995000 + 640000 + 6 MiB bytes.
  const uint64_t each = gerador::instance_memory(10000, false);
  ASSERT_EQ(each, uint64_t{49995000} + 640000 + 6 * kMiB);
  struct Case {
    const char* what;
    unsigned asked;
    uint64_t instances;
    gerador::MemoryGiven given;
    unsigned jobs;
    const char* said;            // the start of the lowered line or the refusal
    uint64_t disk_free = kNone;  // for the file's 345 MiB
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
      {"not even one held: computed as written",
       1,
       1,
       {each - 1, kNone, 8 * kMiB, 64 * kMiB},
       1,
       "instances of 10000 cities are computed as they are written, not "
       "held: an instance of 10000 cities takes 56.9 MB, and 56.9 MB can be "
       "had"},
      {"not even one held, and a disk too small to compute it onto",
       1,
       1,
       {each - 1, kNone, 8 * kMiB, 64 * kMiB},
       0,
       "out/n10000-s7.txt: not enough memory: an instance of 10000 cities "
       "takes 56.9 MB, and 56.9 MB can be had; nor can it be computed as it "
       "is written: its file takes 361.8 MB, and the disk has 361.8 MB free",
       345 * kMiB - 1},
      {"not even one computed",
       1,
       1,
       {kMiB, kNone, 8 * kMiB, 64 * kMiB},
       0,
       "out/n10000-s7.txt: not enough memory: an instance of 10000 cities "
       "takes 56.9 MB, and "},
      // The threads' stacks and heaps are counted, and said to be: under
      // a small address space they, not the instance, took most of it.
      {"no address space for one",
       1,
       1,
       {kNone, each, 8 * kMiB, 64 * kMiB},
       0,
       "out/n10000-s7.txt: not enough memory: an instance of 10000 cities "
       "and its job's threads take "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gerador::JobPlan plan =
        gerador::plan_jobs(c.asked, c.instances, 10000, "out/n10000-s7.txt",
                           c.given, 345 * kMiB, c.disk_free);
    EXPECT_EQ(plan.jobs, c.jobs);
    EXPECT_EQ(plan.computed,
              std::string(c.what) == "not even one held: computed as written");
    const std::string& said = c.jobs == 0 ? plan.refusal : plan.lowered;
    EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said);
    EXPECT_EQ(said.empty(), std::string(c.said).empty()) << said;
  }
}

TEST(MemoryPlanTest, RoomUnderALimit) {
  struct Case {
    uint64_t limit, used, room;
  };
  const Case cases[] = {
      {kNone, 5 * kMiB, kNone},  // no limit
      {100 * kMiB, 30 * kMiB, 70 * kMiB},
      {100 * kMiB, 130 * kMiB, 0},  // already past it
      {100 * kMiB, 100 * kMiB, 0},
      {100 * kMiB, kNone, 100 * kMiB},  // a use the system does not tell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gerador::room_under_limit(c.limit, c.used), c.room)
        << c.limit << " " << c.used;
  }
}

// A control-group tree of files below a folder of the test's own, read as
// the system's would be.
class FakeGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("gerador-groups-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void put(const std::string& path, const std::string& text) {
    const std::filesystem::path file = root_ / ("sys/fs/cgroup" + path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }
  uint64_t room(const std::string& listing) {
    std::istringstream groups(listing);
    return gerador::group_room(groups, root_.string());
  }

  std::filesystem::path root_;
};

TEST_F(FakeGroups, TheLeastRoomOfTheGroupAndItsAncestors) {
  // Version 2: the group itself has no limit, its parent has.
  put("/a/b/memory.max", "max");
  put("/a/b/memory.current", "100");
  put("/a/memory.max", "1000");
  put("/a/memory.current", "400");
  put("/memory.max", "100000");
  put("/memory.current", "1");
  EXPECT_EQ(room("0::/a/b\n"), 600U);

  // Version 1 beside it: the memory controller's own tree, and a limit
  // past 2^62 that is none.
  put("/memory/g/memory.limit_in_bytes", "9223372036854771712");
  put("/memory/g/memory.usage_in_bytes", "5");
  put("/memory/memory.limit_in_bytes", "500");
  put("/memory/memory.usage_in_bytes", "150");
  EXPECT_EQ(room("5:cpu,memory:/g\n0::/a/b\n"), 350U);

  // Another controller's tree says nothing of memory.
  put("/cpu/x/memory.limit_in_bytes", "1");
  put("/cpu/x/memory.usage_in_bytes", "0");
  EXPECT_EQ(room("3:cpu:/x\n"), kNone);

  // A group past its limit has no room; one whose use is not told, none
  // taken from it.
  put("/full/memory.max", "10");
  put("/full/memory.current", "20");
  EXPECT_EQ(room("0::/full\n"), 0U);
  put("/untold/memory.max", "10");
  EXPECT_EQ(room("0::/untold\n"), 100000U - 1);
  EXPECT_EQ(room("garbage\n"), kNone);
}

TEST(MemoryPlanTest, TheMachineTellsSomething) {
  const gerador::MemoryGiven given = gerador::memory_given();
  EXPECT_GT(given.available, 0U);
  EXPECT_GT(given.address_space, 0U);
  EXPECT_GT(given.thread_stack, 0U);
}

}  // namespace

/*
 * Checks that a position in a batch leads to the same count and seed however the options were
 * written, and that splitting a batch into parts loses and repeats nothing. The order tests turn
 * argument lists into options and walk the positions from 0, while the parts test sets the part
 * fields directly and compares the program's stepping and counting with a plain remainder.
 */
#include "seed_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "batch_options.h"

namespace gerador {
namespace {

// A refused argument list fails the test here but does not stop it, so the caller still goes on
// with the options as parsing left them.
BatchOptions parsed(const std::vector<std::string>& arguments) {
  BatchOptions options;
  std::string error;
  EXPECT_TRUE(parse_batch_options(arguments, &options, &error)) << error;
  return options;
}

TEST(SeedOrder, RandomSeedsRepeatWithTheirKeyAndDifferByCount) {
  const BatchOptions first =
      parsed({"-n", "100,200", "-s", "random:1000@c0ffee"});
  const BatchOptions again =
      parsed({"-s", "random:1000@C0FFEE", "-n", "200", "-n", "100"});
  std::set<uint32_t> small;
  std::set<uint32_t> large;
  // Two counts with 1000 seeds each make 2000 positions.
  for (uint64_t position = 0; position < 2000; ++position) {
    const Instance instance = instance_at(first, position);
    const Instance repeated = instance_at(again, position);
    EXPECT_EQ(instance.n, repeated.n);
    EXPECT_EQ(instance.seed, repeated.seed);
    (instance.n == 100 ? small : large).insert(instance.seed);
  }
  // A seed drawn twice for one count would leave its set below 1000.
  EXPECT_EQ(small.size(), 1000u);
  EXPECT_EQ(large.size(), 1000u);
  std::vector<uint32_t> shared;
  std::set_intersection(small.begin(), small.end(), large.begin(), large.end(),
                        std::back_inserter(shared));
  // Unrelated draws of 1000 from 2^32 seeds share about 0.0002 on average, while one sequence used
  // for both counts would share all 1000.
  EXPECT_LT(shared.size(), 5u);
  // Pinned, so that a change to the draw, which would change every study's
  // seeds, is seen.
  EXPECT_EQ(instance_at(first, 0).seed, 4172152693u);
  EXPECT_EQ(instance_at(first, 1999).seed, 2495739684u);
}

TEST(SeedOrder, ListedSeedsAscendAfterTheirCount) {
  const BatchOptions options =
      parsed({"-n", "7,5", "-s", "20-21,3", "-s", "1-2,10"});
  std::vector<std::string> order;
  for (uint64_t position = 0; position < 12; ++position) {
    const Instance instance = instance_at(options, position);
    order.push_back(std::to_string(instance.n) + "/" +
                    std::to_string(instance.seed));
  }
  const std::vector<std::string> expected = {"5/1",  "5/2",  "5/3",  "5/10",
                                             "5/20", "5/21", "7/1",  "7/2",
                                             "7/3",  "7/10", "7/20", "7/21"};
  EXPECT_EQ(order, expected);
}

// The parts of a batch are disjoint, and together the whole of it.
TEST(SeedOrder, PartsAreDisjointAndComplete) {
  for (uint64_t size : {0, 1, 6, 7, 100}) {
    for (uint64_t parts : {1, 2, 3, 7, 150}) {
      std::vector<int> taken(size, 0);
      for (uint64_t part = 1; part <= parts; ++part) {
        BatchOptions options;
        options.part = part;
        options.parts = parts;
        uint64_t made = 0;
        // The search includes the position it starts from, so each step asks from one past the
        // last.
        for (uint64_t position = next_in_part(options, 0); position < size;
             position = next_in_part(options, position + 1)) {
          EXPECT_EQ(position % parts, part - 1);
          ++taken[position];
          ++made;
        }
        EXPECT_EQ(positions_in_part(options, 0, size), made)
            << "part " << part << " of " << parts << ", " << size;
        // A count's instances start past 0: the part's share of them is
        // counted from their first position.
        for (uint64_t begin : {uint64_t{1}, size / 3, size / 2 + 1}) {
          uint64_t in_range = 0;
          for (uint64_t position = begin; position < size; ++position) {
            in_range += position % parts == part - 1;
          }
          // With size 0 and begin 1 the end is raised to 1, which keeps the range empty instead of
          // reversed.
          EXPECT_EQ(positions_in_part(options, begin, std::max(begin, size)),
                    in_range)
              << "part " << part << " of " << parts << ", " << begin << " to "
              << size;
        }
      }
      // A position missed holds 0 and one taken twice holds 2, so either lowers the count of ones.
      EXPECT_EQ(std::count(taken.begin(), taken.end(), 1),
                static_cast<long>(size))
          << parts << " parts of " << size;
    }
  }
}

}  // namespace
}  // namespace gerador

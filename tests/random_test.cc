#include "random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> draws(size_t count) {
  std::vector<int32_t> result;
  for (size_t k = 0; k < count; ++k) {
    result.push_back(gerador::_lrand());
  }
  return result;
}

// The sequence after seed 0, worked out by hand from the 64-bit recurrence.
const std::vector<int32_t> kSeedZeroDraws = {0,          5540,       221838220,
                                             695693412,  1410949376, 822182988,
                                             1990930872, 236698092};

TEST(RandomTest, SeedZeroGivesTheKnownSequence) {
  gerador::srand(0);
  EXPECT_EQ(draws(kSeedZeroDraws.size()), kSeedZeroDraws);
}

TEST(RandomTest, SeedOneIsSeedZeroOneStepOn) {
  gerador::srand(1);
  const std::vector<int32_t> expected(kSeedZeroDraws.begin() + 1,
                                      kSeedZeroDraws.end());
  EXPECT_EQ(draws(expected.size()), expected);
}

TEST(RandomTest, SeedingAgainRestartsTheSequence) {
  gerador::srand(123456789);
  const std::vector<int32_t> first = draws(100);
  gerador::srand(123456789);
  EXPECT_EQ(draws(100), first);
}

// The high half keeps its top bit in the state; a draw never does.
TEST(RandomTest, DrawsAreNeverNegative) {
  gerador::srand(0xFFFFFFFFU);
  for (int32_t draw : draws(1000000)) {
    ASSERT_GE(draw, 0);
  }
}

std::vector<int32_t> stream_draws(gerador::RandomStream stream, size_t count) {
  std::vector<int32_t> result;
  for (size_t k = 0; k < count; ++k) {
    result.push_back(gerador::next_draw(&stream));
  }
  return result;
}

// A stream started ahead, or the process's state skipped on, must give the
// very draws that so many calls of _lrand would; the jumps try the bits of
// the count one at a time and many together, up to a 10000-city fill.
TEST(RandomTest, JumpsAheadLandWhereSingleStepsDo) {
  for (uint64_t ahead : {0ULL, 1ULL, 2ULL, 3ULL, 64ULL, 1000ULL, 49995000ULL}) {
    gerador::srand(20261216);
    for (uint64_t k = 0; k < ahead; ++k) {
      gerador::_lrand();
    }
    const std::vector<int32_t> expected = draws(5);

    gerador::srand(20261216);
    EXPECT_EQ(stream_draws(gerador::stream_ahead(ahead), 5), expected)
        << "ahead " << ahead;
    gerador::skip_draws(ahead);
    EXPECT_EQ(draws(5), expected) << "ahead " << ahead;
  }
}

TEST(RandomTest, StreamAheadLeavesTheProcessStateAlone) {
  gerador::srand(0);
  gerador::stream_ahead(12345);
  EXPECT_EQ(draws(kSeedZeroDraws.size()), kSeedZeroDraws);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "seed_order.h"

namespace gerador {
namespace {

// The position of a seed, by running the rounds backwards: written here,
// apart from the program, so that it checks the program's rounds.
uint32_t position_of(const SeedPermutation& permutation, uint32_t seed) {
  uint32_t left = seed >> kHalfBits;
  uint32_t right = seed & kHalfMask;
  for (int round = kFeistelRounds - 1; round >= 0; --round) {
    const uint32_t previous_right = left;
    const uint32_t previous_left =
        right ^ feistel_round(previous_right, permutation.round_keys[round]);
    left = previous_left;
    right = previous_right;
  }
  return left << kHalfBits | right;
}

// The positions from first to below end whose seed does not lead back to
// them.
uint64_t misses(const SeedPermutation& permutation, uint64_t first,
                uint64_t end) {
  uint64_t missed = 0;
  for (uint64_t position = first; position < end; ++position) {
    const uint32_t p = static_cast<uint32_t>(position);
    missed += position_of(permutation, permuted_seed(permutation, p)) != p;
  }
  return missed;
}

// random:4294967296 gives every seed once: each of the 2^32 positions
// comes back from its seed, so no two positions share a seed, and 2^32
// distinct seeds are all of them.
TEST(SeedOrder, EveryPositionHasASeedOfItsOwn) {
  const SeedPermutation permutation = seed_permutation(0x5eed, 1000);
  const uint64_t all = uint64_t{1} << 32;
  uint64_t other_half = 0;
  std::thread other([&] { other_half = misses(permutation, all / 2, all); });
  const uint64_t first_half = misses(permutation, 0, all / 2);
  other.join();
  EXPECT_EQ(first_half + other_half, 0u);
}

}  // namespace
}  // namespace gerador

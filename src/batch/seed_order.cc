#include "seed_order.h"

#include <algorithm>
#include <random>

#include "splitmix.h"

namespace gerador {
namespace {

constexpr int kKeyHalfShift = 32;

}  // namespace

SeedPermutation seed_permutation(uint64_t key, int32_t count) {
  // The count, spread over every bit, is mixed into the start, so that each
  // count has round keys of its own.
  uint64_t state = key ^ (static_cast<uint64_t>(count) * kSplitMixFirst);
  SeedPermutation permutation;
  for (uint32_t& round_key : permutation.round_keys) {
    round_key = static_cast<uint32_t>(splitmix_next(&state) >> kKeyHalfShift);
  }
  return permutation;
}

uint64_t fresh_key() {
  std::random_device entropy;
  const uint64_t high = entropy();
  return high << kKeyHalfShift | entropy();
}

uint64_t seeds_per_count(const BatchOptions& options) {
  return options.random.count != 0 ? options.random.count
                                   : seed_count(options.seeds);
}

Instance instance_at(const BatchOptions& options, uint64_t position) {
  const uint64_t per_count = seeds_per_count(options);
  Instance instance;
  instance.n = options.counts[position / per_count];
  const uint64_t seed_position = position % per_count;
  if (options.random.count != 0) {
    instance.seed =
        permuted_seed(seed_permutation(options.random.key, instance.n),
                      static_cast<uint32_t>(seed_position));
    return instance;
  }
  // The last range that starts at or before the position.
  const auto after = std::upper_bound(
      options.seeds_before.begin(), options.seeds_before.end(), seed_position);
  const size_t range =
      static_cast<size_t>(after - options.seeds_before.begin()) - 1;
  instance.seed =
      static_cast<uint32_t>(options.seeds[range].first +
                            (seed_position - options.seeds_before[range]));
  return instance;
}

uint64_t positions_in_part(const BatchOptions& options, uint64_t begin,
                           uint64_t end) {
  // Positions p with p % parts == part - 1, counted below a bound.
  const auto below = [&options](uint64_t bound) {
    const uint64_t offset = options.part - 1;
    return bound <= offset ? 0 : (bound - offset - 1) / options.parts + 1;
  };
  return below(end) - below(begin);
}

uint64_t next_in_part(const BatchOptions& options, uint64_t position) {
  const uint64_t offset = options.part - 1;
  const uint64_t remainder = position % options.parts;
  return remainder <= offset ? position + (offset - remainder)
                             : position + (options.parts - remainder) + offset;
}

}  // namespace gerador

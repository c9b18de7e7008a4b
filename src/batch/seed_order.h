// The order of a batch's instances: counts from the smallest, and for each
// count its seeds, ascending where listed, or as drawn for random:K. Parts
// of a batch are taken from this order, one position in P each.
#ifndef GERADOR_SEED_ORDER_H_
#define GERADOR_SEED_ORDER_H_

#include <cstdint>

#include "batch_options.h"

namespace gerador {

constexpr int kFeistelRounds = 4;

// A permutation of the 2^32 seeds, chosen by a key and a count: a Feistel
// network on the seed's two 16-bit halves, each round keyed by its own
// 32 bits of SplitMix64 from the key and the count.
struct SeedPermutation {
  uint32_t round_keys[kFeistelRounds];
};

constexpr int kHalfBits = 16;
constexpr uint32_t kHalfMask = 0xFFFF;

// The permutation that random:K@KEY uses for instances of `count` cities.
SeedPermutation seed_permutation(uint64_t key, int32_t count);

// A round's function of the right half: lowbias32 (Wellons's hash), each
// bit of which depends on every bit of its input; its high half is used.
inline uint32_t feistel_round(uint32_t half, uint32_t round_key) {
  uint32_t x = half ^ round_key;
  x ^= x >> 16;
  x *= 0x7FEB352DU;
  x ^= x >> 15;
  x *= 0x846CA68BU;
  x ^= x >> 16;
  return x >> kHalfBits;
}

// The seed at `position` of the permutation: distinct positions give
// distinct seeds, so the first K positions are K seeds without a repeat.
inline uint32_t permuted_seed(const SeedPermutation& permutation,
                              uint32_t position) {
  uint32_t left = position >> kHalfBits;
  uint32_t right = position & kHalfMask;
  for (uint32_t round_key : permutation.round_keys) {
    const uint32_t next_right = left ^ feistel_round(right, round_key);
    left = right;
    right = next_right;
  }
  return left << kHalfBits | right;
}

// A key from the system's entropy source.
uint64_t fresh_key();

struct Instance {
  int32_t n;
  uint32_t seed;
};

// The seeds each count has in the batch.
uint64_t seeds_per_count(const BatchOptions& options);

// The instance at `position` (from 0) of the whole batch's order, below
// seeds_per_count times the number of counts.
Instance instance_at(const BatchOptions& options, uint64_t position);

// The positions from `begin` to below `end` that are in the part asked
// for: those whose number from 1 is the part's modulo the parts.
uint64_t positions_in_part(const BatchOptions& options, uint64_t begin,
                           uint64_t end);

// The first position at or after `position` that is in the part.
uint64_t next_in_part(const BatchOptions& options, uint64_t position);

}  // namespace gerador

#endif  // GERADOR_SEED_ORDER_H_

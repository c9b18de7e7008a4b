// SplitMix64 (Steele, Lea and Flood): a small generator of our own where a
// program needs numbers that are the same on every platform, apart from
// the instances' generator, which it never touches.
#ifndef GERADOR_SPLITMIX_H_
#define GERADOR_SPLITMIX_H_

#include <cstdint>

namespace gerador {

constexpr uint64_t kSplitMixGamma = 0x9E3779B97F4A7C15ULL;
constexpr uint64_t kSplitMixFirst = 0xBF58476D1CE4E5B9ULL;
constexpr uint64_t kSplitMixSecond = 0x94D049BB133111EBULL;

// Advances *state and returns its next number: every 64-bit value once in
// 2^64 calls, each bit depending on every bit of the state.
inline uint64_t splitmix_next(uint64_t* state) {
  *state += kSplitMixGamma;
  uint64_t z = *state;
  z = (z ^ (z >> 30)) * kSplitMixFirst;
  z = (z ^ (z >> 27)) * kSplitMixSecond;
  return z ^ (z >> 31);
}

}  // namespace gerador

#endif  // GERADOR_SPLITMIX_H_

#include "random.h"

namespace gerador {

namespace {

// Multiplier 0x15A4 * 2^32 + 0x4E35: a full 64-bit constant, not the 32-bit
// 0x015A4E35 that its halves resemble.
constexpr uint64_t kMultiplier = 0x000015A400004E35ULL;
constexpr uint64_t kIncrement = 1;
constexpr uint64_t kUnseededState = 1;
constexpr int kHighHalfShift = 32;
constexpr uint32_t kDrawMask = 0x7FFFFFFFU;

// Arithmetic is modulo 2^64 by the wrap-around of uint64_t.
uint64_t state = kUnseededState;

}  // namespace

void srand(uint32_t seed) { state = seed; }

int32_t _lrand() {
  state = state * kMultiplier + kIncrement;
  return static_cast<int32_t>(static_cast<uint32_t>(state >> kHighHalfShift) &
                              kDrawMask);
}

}  // namespace gerador

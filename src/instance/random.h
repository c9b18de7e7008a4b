// The generator's own random source: a 64-bit linear congruential generator
// with one state for the whole process. For a given seed its sequence is the
// same on every platform, so an instance can be reproduced from its seed.
#ifndef GERADOR_RANDOM_H_
#define GERADOR_RANDOM_H_

#include <cstddef>
#include <cstdint>

namespace gerador {

// Multiplier 0x15A4 * 2^32 + 0x4E35: a full 64-bit constant, not the 32-bit
// 0x015A4E35 that its halves resemble.
constexpr uint64_t kMultiplier = 0x000015A400004E35ULL;
constexpr uint64_t kIncrement = 1;
constexpr int kHighHalfShift = 32;
constexpr uint32_t kDrawMask = 0x7FFFFFFFU;

// The draw that a state gives: its high half with the top bit cleared.
inline int32_t draw_of(uint64_t state) {
  return static_cast<int32_t>(static_cast<uint32_t>(state >> kHighHalfShift) &
                              kDrawMask);
}

// `count` steps of the generator as one affine map of the state,
// x -> multiplier * x + increment (mod 2^64).
struct StepMap {
  uint64_t multiplier;
  uint64_t increment;
};

// The map for `count` steps, composed from the maps for 1, 2, 4, ... steps
// along the bits of `count`, in time that grows with its bits.
constexpr StepMap step_map(uint64_t count) {
  StepMap total = {1, 0};
  StepMap power = {kMultiplier, kIncrement};
  while (count != 0) {
    if ((count & 1) != 0) {
      total = {total.multiplier * power.multiplier,
               total.increment * power.multiplier + power.increment};
    }
    power = {power.multiplier * power.multiplier,
             power.increment * power.multiplier + power.increment};
    count >>= 1;
  }
  return total;
}

// A stretch of the process's sequence drawn on its own, so that two threads
// can each draw their part of it, in the same order as _lrand would.
struct RandomStream {
  uint64_t state;
};

// Restarts the sequence: the state becomes the seed (high half 0).
// Without a call the state is 1, so the draws are those after srand(1).
void srand(uint32_t seed);

// Advances the state one step and returns its high half with the top bit
// cleared: a value in 0 to 2147483647, fixed by the seed and the draw count.
int32_t _lrand();

// Returns a stream whose first draw is the one that _lrand would give after
// `ahead` calls. The process's own state does not move.
RandomStream stream_ahead(uint64_t ahead);

// Returns the stream whose first draw is the one that _lrand would give
// after srand(seed) and `ahead` calls. The process's own state does not move.
RandomStream stream_of_seed(uint32_t seed, uint64_t ahead);

// Moves the process's state on by `draws` steps, as that many calls of
// _lrand would, in time that grows with the bits of `draws`, not its size.
void skip_draws(uint64_t draws);

// Moves the stream on by `draws` steps, in time that grows with the bits
// of `draws`.
void skip_stream(RandomStream* stream, uint64_t draws);

// The state `steps` steps after `state`, in constant time: each 11-bit
// digit of `steps` picks one of 2048 precomputed maps from a table of its
// own (six tables, 192 KB, made at the first call), and the six maps,
// powers of the one step, are applied in turn. Thread-safe.
constexpr int kJumpDigitBits = 11;
constexpr int kJumpTables = 6;  // 6 * 11 bits cover every 64-bit count
uint64_t jump_state(uint64_t state, uint64_t steps);

// Advances the stream one step and returns its draw, exactly as _lrand does
// with the process's state. Inline, because it is called per draw.
inline int32_t next_draw(RandomStream* stream) {
  // Arithmetic is modulo 2^64 by the wrap-around of uint64_t.
  stream->state = stream->state * kMultiplier + kIncrement;
  return draw_of(stream->state);
}

// An integer from 0 to m - 1, 1 <= m <= 2^31, from the stream's next two
// draws a and b: floor((a * 2^31 + b) * m / 2^62), each value's chance
// within 2^-31 of 1/m. The families' one rule for a uniform integer.
inline uint32_t uniform_below(RandomStream* stream, uint32_t m) {
  const uint64_t high = static_cast<uint32_t>(next_draw(stream));
  const uint64_t low = static_cast<uint32_t>(next_draw(stream));
  // (high * 2^31 + low) * m, below 2^93, shifted by 62 in two steps of 31
  // that each keep 64 bits: the low part's bits under 2^31 cannot carry.
  return static_cast<uint32_t>((high * m + ((low * m) >> 31)) >> 31);
}

}  // namespace gerador

#endif  // GERADOR_RANDOM_H_

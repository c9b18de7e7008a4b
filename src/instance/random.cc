/*
 * Holds the process's one random sequence and moves 64-bit generator states ahead by any count.
 * Process jumps, caller streams and seeded streams all go through jump_state. The process's state
 * has no lock, so its callers must keep their calls from overlapping.
 */
#include "random.h"

#include <array>

namespace gerador {

namespace {

constexpr size_t kJumpsPerTable = size_t{1} << kJumpDigitBits;
using JumpTables = std::array<std::array<StepMap, kJumpsPerTable>, kJumpTables>;

// Table t holds the maps of k * 2^(11t) steps, k from 0 to 2047.
JumpTables make_jump_tables() {
  JumpTables tables{};
  for (int t = 0; t < kJumpTables; ++t) {
    const StepMap digit = step_map(uint64_t{1} << (kJumpDigitBits * t));
    StepMap map = {1, 0};
    for (size_t k = 0; k < kJumpsPerTable; ++k) {
      tables[static_cast<size_t>(t)][k] = map;
      // Composes one more digit step after map: m * (a * x + b) + c has multiplier a * m and
      // increment b * m + c.
      map = {map.multiplier * digit.multiplier,
             map.increment * digit.multiplier + digit.increment};
    }
  }
  return tables;
}

constexpr uint64_t kUnseededState = 1;

RandomStream process_stream = {kUnseededState};

}  // namespace

uint64_t jump_state(uint64_t state, uint64_t steps) {
  static const JumpTables tables = make_jump_tables();
  for (const auto& table : tables) {
    // For 5000 steps, 2 * 2048 + 904, this picks entry 904, then entry 2, then entry 0, the
    // identity, four times.
    const StepMap& map = table[steps & (kJumpsPerTable - 1)];
    state = state * map.multiplier + map.increment;
    steps >>= kJumpDigitBits;
  }
  return state;
}

void srand(uint32_t seed) { process_stream.state = seed; }

int32_t _lrand() { return next_draw(&process_stream); }

RandomStream stream_ahead(uint64_t ahead) {
  return {jump_state(process_stream.state, ahead)};
}

RandomStream stream_of_seed(uint32_t seed, uint64_t ahead) {
  return {jump_state(seed, ahead)};
}

void skip_stream(RandomStream* stream, uint64_t draws) {
  stream->state = jump_state(stream->state, draws);
}

// finish_fill calls this after its streams have drawn, so that the next _lrand does not repeat
// their draws.
void skip_draws(uint64_t draws) {
  process_stream.state = jump_state(process_stream.state, draws);
}

}  // namespace gerador

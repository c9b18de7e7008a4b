#include "random.h"

namespace gerador {

namespace {

constexpr uint64_t kUnseededState = 1;

RandomStream process_stream = {kUnseededState};

// The state `steps` steps after `state`. One step is the affine map
// x -> kMultiplier * x + kIncrement; maps for 1, 2, 4, ... steps are composed
// from the bits of `steps`.
uint64_t state_after(uint64_t state, uint64_t steps) {
  uint64_t multiplier = 1;
  uint64_t increment = 0;
  uint64_t step_multiplier = kMultiplier;
  uint64_t step_increment = kIncrement;
  while (steps != 0) {
    if ((steps & 1) != 0) {
      multiplier *= step_multiplier;
      increment = increment * step_multiplier + step_increment;
    }
    step_increment = step_increment * step_multiplier + step_increment;
    step_multiplier *= step_multiplier;
    steps >>= 1;
  }
  return state * multiplier + increment;
}

}  // namespace

void srand(uint32_t seed) { process_stream.state = seed; }

int32_t _lrand() { return next_draw(&process_stream); }

RandomStream stream_ahead(uint64_t ahead) {
  return {state_after(process_stream.state, ahead)};
}

void skip_draws(uint64_t draws) {
  process_stream.state = state_after(process_stream.state, draws);
}

}  // namespace gerador

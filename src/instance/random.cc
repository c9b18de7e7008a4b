#include "random.h"

namespace gerador {

namespace {

constexpr uint64_t kUnseededState = 1;

RandomStream process_stream = {kUnseededState};

uint64_t state_after(uint64_t state, uint64_t count) {
  const StepMap map = step_map(count);
  return state * map.multiplier + map.increment;
}

}  // namespace

void srand(uint32_t seed) { process_stream.state = seed; }

int32_t _lrand() { return next_draw(&process_stream); }

RandomStream stream_ahead(uint64_t ahead) {
  return {state_after(process_stream.state, ahead)};
}

RandomStream stream_of_seed(uint32_t seed, uint64_t ahead) {
  return {state_after(seed, ahead)};
}

void skip_stream(RandomStream* stream, uint64_t draws) {
  stream->state = state_after(stream->state, draws);
}

void skip_draws(uint64_t draws) {
  process_stream.state = state_after(process_stream.state, draws);
}

}  // namespace gerador

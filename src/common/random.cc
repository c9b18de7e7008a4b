#include "random.h"

namespace gerador {

namespace {

constexpr uint64_t kUnseededState = 1;

RandomStream process_stream = {kUnseededState};

// k steps of the generator, as one affine map x -> multiplier * x + increment.
struct Steps {
  uint64_t multiplier;
  uint64_t increment;
};

// The map for `count` steps, composed from the maps for 1, 2, 4, ... steps
// along the bits of `count`, in time that grows with its bits.
constexpr Steps steps(uint64_t count) {
  Steps total = {1, 0};
  Steps power = {kMultiplier, kIncrement};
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

uint64_t state_after(uint64_t state, uint64_t count) {
  const Steps map = steps(count);
  return state * map.multiplier + map.increment;
}

// Lane k of next_draws gives draws k, k + kLanes, k + 2 * kLanes, ...: each
// lane moves kLanes steps at a time. Eight multiplications in flight keep
// the processor's multiplier busy where one stream would wait on each.
constexpr size_t kLanes = 8;
constexpr Steps kLaneSteps = steps(kLanes);

}  // namespace

void srand(uint32_t seed) { process_stream.state = seed; }

int32_t _lrand() { return next_draw(&process_stream); }

RandomStream stream_ahead(uint64_t ahead) {
  return {state_after(process_stream.state, ahead)};
}

RandomStream stream_of_seed(uint32_t seed, uint64_t ahead) {
  return {state_after(seed, ahead)};
}

void next_draws(RandomStream* stream, int32_t* out, size_t count) {
  size_t done = 0;
  if (count >= kLanes) {
    uint64_t lanes[kLanes];
    for (uint64_t& lane : lanes) {
      next_draw(stream);
      lane = stream->state;
    }
    for (;;) {
      for (size_t k = 0; k < kLanes; ++k) {
        out[done + k] = draw_of(lanes[k]);
      }
      done += kLanes;
      if (count - done < kLanes) {
        break;
      }
      for (uint64_t& lane : lanes) {
        lane = lane * kLaneSteps.multiplier + kLaneSteps.increment;
      }
    }
    stream->state = lanes[kLanes - 1];
  }
  for (; done < count; ++done) {
    out[done] = next_draw(stream);
  }
}

void skip_draws(uint64_t draws) {
  process_stream.state = state_after(process_stream.state, draws);
}

}  // namespace gerador

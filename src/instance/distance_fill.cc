#include "distance_fill.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "matriz.h"

namespace gerador {
namespace {

// Lane k gives draws k, k + kFillLanes, ...: each lane's next state waits
// on a 64-bit multiplication of its own, so 64 lanes, eight AVX-512
// registers, keep enough of them in flight to fill the multiplier.
constexpr size_t kFillLanes = 64;
constexpr StepMap kLaneStep = step_map(kFillLanes);

// draw / 100 as (draw * kHundredthMultiplier) >> kHundredthShift, exact for
// every draw below 2^32 (Granlund and Montgomery); both factors fit in 32
// bits, which one of the processor's cheap 32-by-32-bit products takes.
constexpr uint32_t kHundredthMultiplier = 1374389535;
constexpr int kHundredthShift = 37;

// Vectors of states, and of their distances at each output's width.
using FourStates = uint64_t __attribute__((vector_size(32)));
using EightStates = uint64_t __attribute__((vector_size(64)));
using FourBytes = uint8_t __attribute__((vector_size(4)));
using EightBytes = uint8_t __attribute__((vector_size(8)));
using FourWords = int32_t __attribute__((vector_size(16)));
using EightWords = int32_t __attribute__((vector_size(32)));

// factor times each value, whose high half must be zero. The vectors take
// the processor's 32-by-32-bit product, a third of the work of the 64-bit
// one that the compiler picks for them. They are not forced inline: GCC
// inlines a function of a target only into one of the same target, which
// its caller is once distances_of is inlined into a path.
inline __attribute__((always_inline)) void times(const uint64_t& values,
                                                 uint32_t factor,
                                                 uint64_t* products) {
  *products = values * factor;
}

#if defined(__x86_64__)
// GCC 12 warns of the unmasked AVX-512 product's undefined source lanes.
constexpr __mmask8 kAllEightLanes = 0xFF;

__attribute__((target("avx2"))) inline void times(const FourStates& values,
                                                  uint32_t factor,
                                                  FourStates* products) {
  *products = reinterpret_cast<FourStates>(_mm256_mul_epu32(
      reinterpret_cast<__m256i>(values), _mm256_set1_epi64x(factor)));
}

__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"))) inline void times(
    const EightStates& values, uint32_t factor, EightStates* products) {
  *products = reinterpret_cast<EightStates>(
      _mm512_maskz_mul_epu32(kAllEightLanes, reinterpret_cast<__m512i>(values),
                             _mm512_set1_epi64(factor)));
}
#endif

// The distance of the draw of each state, by the same rule as distance_of,
// for one state or for a vector of them (passed by reference, as vectors
// wider than the plain build's registers have no agreed way in or out of
// a call).
template <typename State>
inline __attribute__((always_inline)) void distances_of(const State& state,
                                                        State* distances) {
  const State draw = (state >> kHighHalfShift) & kDrawMask;
  State scaled;
  times(draw, kHundredthMultiplier, &scaled);
  const State hundreds = scaled >> kHundredthShift;
  State whole_hundreds;
  times(hundreds, kDistanceValues, &whole_hundreds);
  *distances = draw + kShortestDistance - whole_hundreds;
}

// `rounds` rounds of every lane, a vector of states at a time: each round
// writes kFillLanes distances and moves each lane kFillLanes steps on. The
// lanes end a round past the last one written.
template <typename States, typename Distances, typename Out>
inline __attribute__((always_inline)) void fill_rounds(uint64_t* lanes,
                                                       Out* out,
                                                       size_t rounds) {
  constexpr size_t kWidth = sizeof(States) / sizeof(uint64_t);
  constexpr size_t kVectors = kFillLanes / kWidth;
  States state[kVectors];
  std::memcpy(state, lanes, sizeof state);
  for (size_t round = 0; round < rounds; ++round) {
    for (size_t v = 0; v < kVectors; ++v) {
      States wide;
      distances_of(state[v], &wide);
      const Distances distances = __builtin_convertvector(wide, Distances);
      std::memcpy(out + v * kWidth, &distances, sizeof distances);
      state[v] = state[v] * kLaneStep.multiplier + kLaneStep.increment;
    }
    out += kFillLanes;
  }
  std::memcpy(lanes, state, sizeof state);
}

template <typename Out>
void fill_plain(uint64_t* lanes, Out* out, size_t rounds) {
  for (size_t round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < kFillLanes; ++k) {
      uint64_t distance = 0;
      distances_of(lanes[k], &distance);
      out[k] = static_cast<Out>(distance);
      lanes[k] = lanes[k] * kLaneStep.multiplier + kLaneStep.increment;
    }
    out += kFillLanes;
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void fill_avx2(uint64_t* lanes, uint8_t* out,
                                               size_t rounds) {
  fill_rounds<FourStates, FourBytes>(lanes, out, rounds);
}

__attribute__((target("avx2"))) void fill_avx2(uint64_t* lanes, int32_t* out,
                                               size_t rounds) {
  fill_rounds<FourStates, FourWords>(lanes, out, rounds);
}

__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"))) void fill_avx512(
    uint64_t* lanes, uint8_t* out, size_t rounds) {
  fill_rounds<EightStates, EightBytes>(lanes, out, rounds);
}

__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"))) void fill_avx512(
    uint64_t* lanes, int32_t* out, size_t rounds) {
  fill_rounds<EightStates, EightWords>(lanes, out, rounds);
}
#endif

template <typename Out>
void fill_by(VectorPath path, RandomStream* stream, Out* out, size_t count) {
  const size_t rounds = count / kFillLanes;
  if (rounds > 0) {
    const uint64_t start = stream->state;
    uint64_t lanes[kFillLanes];
    for (uint64_t& lane : lanes) {
      next_draw(stream);
      lane = stream->state;
    }
    switch (path) {
#if defined(__x86_64__)
      case VectorPath::kAvx512:
        fill_avx512(lanes, out, rounds);
        break;
      case VectorPath::kAvx2:
        fill_avx2(lanes, out, rounds);
        break;
#endif
      default:
        fill_plain(lanes, out, rounds);
        break;
    }
    // The lanes end a round past the draws written: the stream goes on
    // from the state of the last of them.
    const StepMap written = step_map(rounds * kFillLanes);
    stream->state = start * written.multiplier + written.increment;
  }
  for (size_t k = rounds * kFillLanes; k < count; ++k) {
    out[k] = static_cast<Out>(distance_of(next_draw(stream)));
  }
}

}  // namespace

void next_distances(RandomStream* stream, uint8_t* out, size_t count) {
  fill_by(widest_vector_path(), stream, out, count);
}

void next_distances(RandomStream* stream, int32_t* out, size_t count) {
  fill_by(widest_vector_path(), stream, out, count);
}

void next_distances_by(VectorPath path, RandomStream* stream, uint8_t* out,
                       size_t count) {
  fill_by(path, stream, out, count);
}

void next_distances_by(VectorPath path, RandomStream* stream, int32_t* out,
                       size_t count) {
  fill_by(path, stream, out, count);
}

}  // namespace gerador

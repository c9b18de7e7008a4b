// The generator's own random source: a 64-bit linear congruential generator
// with one state for the whole process. For a given seed its sequence is the
// same on every platform, so an instance can be reproduced from its seed.
#ifndef GERADOR_RANDOM_H_
#define GERADOR_RANDOM_H_

#include <cstdint>

namespace gerador {

// Restarts the sequence: the state becomes the seed (high half 0).
// Without a call the state is 1, so the draws are those after srand(1).
void srand(uint32_t seed);

// Advances the state one step and returns its high half with the top bit
// cleared: a value in 0 to 2147483647, fixed by the seed and the draw count.
int32_t _lrand();

}  // namespace gerador

#endif  // GERADOR_RANDOM_H_

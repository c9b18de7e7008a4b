// The instances' distances straight from a random stream: many lanes of
// the generator advanced at once, at the widest vector width that the
// processor has, each draw turned into its distance in the same pass.
#ifndef GERADOR_DISTANCE_FILL_H_
#define GERADOR_DISTANCE_FILL_H_

#include <cstddef>
#include <cstdint>

#include "random.h"
#include "vector_path.h"

namespace gerador {

// Writes distance_of of each of the stream's next `count` draws to out, in
// order, and moves the stream past them, by the widest path.
void next_distances(RandomStream* stream, uint8_t* out, size_t count);
void next_distances(RandomStream* stream, int32_t* out, size_t count);

// The same by the path given, which the processor must run.
void next_distances_by(VectorPath path, RandomStream* stream, uint8_t* out,
                       size_t count);
void next_distances_by(VectorPath path, RandomStream* stream, int32_t* out,
                       size_t count);

}  // namespace gerador

#endif  // GERADOR_DISTANCE_FILL_H_

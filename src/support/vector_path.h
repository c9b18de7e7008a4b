// The vector widths that the hot loops come in: each loop has a plain path
// and wider ones, all giving the same results, and runs the widest that
// this processor and its system run.
#ifndef GERADOR_VECTOR_PATH_H_
#define GERADOR_VECTOR_PATH_H_

#include <vector>

namespace gerador {

// From the plainest; a path runs where every path before it runs.
enum class VectorPath { kPlain, kAvx2, kAvx512 };

// The widest path that this processor and its system run.
VectorPath widest_vector_path();

// Every path that runs here, from the plainest: what a test compares.
std::vector<VectorPath> runnable_vector_paths();

}  // namespace gerador

#endif  // GERADOR_VECTOR_PATH_H_

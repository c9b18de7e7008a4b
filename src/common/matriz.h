// The distance matrix: one block of n*n entries in row-major order, entry
// (i, j) at index i*n + j. Sizes and indices are 64-bit, so every count up to
// INT32_MAX is safe to ask for.
#ifndef GERADOR_MATRIZ_H_
#define GERADOR_MATRIZ_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gerador {

// The most cities an instance may have: a count is a signed 32-bit integer.
constexpr int32_t kLargestCount = INT32_MAX;

// Every distance between two cities: 45 to 144, one of 100 values.
constexpr int32_t kShortestDistance = 45;
constexpr int32_t kDistanceValues = 100;

// The distance that a draw of the random source gives.
inline int32_t distance_of(int32_t draw) {
  return kShortestDistance + draw % kDistanceValues;
}

// The draws that the rows above `row` take, row i taking n - 1 - i: where
// row `row` starts in the sequence, and all of them when row is n.
inline uint64_t draws_before_row(uint64_t n, uint64_t row) {
  return row * (n - 1) - row * (row - 1) / 2;
}

// Gives the matrix's memory back.
struct MatrizDeleter {
  size_t bytes;
  void operator()(int32_t* matriz) const;
};
using Matriz = std::unique_ptr<int32_t[], MatrizDeleter>;

// Allocates an uninitialized n*n block for n >= 0. Returns null when the block
// cannot be held, whether its size overflows or the system refuses it.
Matriz allocate_matriz(int32_t n);

// Fills the upper triangle with one draw per pair (i < j), taken in row-by-row
// order, giving 45 + draw % 100, mirrors it into the lower triangle and zeroes
// the diagonal. The random source ends past all those draws, as if _lrand had
// made each. A large matrix is filled by two threads.
void fill_matriz(int32_t* matriz, int32_t n);

}  // namespace gerador

#endif  // GERADOR_MATRIZ_H_

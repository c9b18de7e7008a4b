// The distance matrix: one block of n*n entries in row-major order, entry
// (i, j) at index i*n + j. Sizes and indices are 64-bit, so every count up to
// INT32_MAX is safe to ask for.
#ifndef GERADOR_MATRIZ_H_
#define GERADOR_MATRIZ_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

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

// The same fill, run beside a reader that takes the rows as they become
// whole: bands of rows are taken in order by the fill's threads, and the
// rows before the first band still being filled are whole.
constexpr size_t kFillThreads = 2;
struct MatrizFill {
  int32_t* matriz = nullptr;
  size_t n = 0;
  // The state whose next draw is the fill's first.
  uint64_t first_state = 0;
  std::mutex lock;
  std::condition_variable changed;
  size_t next_band = 0;
  size_t band_of_thread[kFillThreads];
  size_t rows_whole = 0;
  std::thread threads[kFillThreads];
};

// Starts the fill of matriz on threads of its own; a small matrix, or one
// whose threads cannot be had, is filled before this returns.
void start_fill(MatrizFill* fill, int32_t* matriz, int32_t n);

// The fill of the instance of that seed, as after srand(seed), on threads
// of its own, leaving the process's random source as it was; a caller on
// any thread may call it.
void fill_matriz_of_seed(int32_t* matriz, int32_t n, uint32_t seed);

// Waits until at least `rows` rows (at most n) are whole; returns how many
// are.
size_t wait_for_rows(MatrizFill* fill, size_t rows);

// Waits for the end of the fill, and moves the random source past its
// draws.
void finish_fill(MatrizFill* fill);

}  // namespace gerador

#endif  // GERADOR_MATRIZ_H_

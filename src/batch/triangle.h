// An instance held as what its text needs: the distances above the
// diagonal, one byte each, row by row, (0,1), (0,2), ..., (0,n-1), (1,2),
// ..., in the order they are drawn. Half the bytes of the n*n matrix's
// entries, and a quarter of gerador's int32 ones.
#ifndef GERADOR_TRIANGLE_H_
#define GERADOR_TRIANGLE_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace gerador {

// Gives the triangle's memory back.
struct TriangleDeleter {
  uint64_t bytes;
  void operator()(uint8_t* triangle) const;
};
using Triangle = std::unique_ptr<uint8_t[], TriangleDeleter>;

// The bytes of the triangle of n cities: n * (n - 1) / 2.
uint64_t triangle_bytes(int32_t n);

// Allocates an unfilled triangle for n >= 0; null when it cannot be held.
Triangle allocate_triangle(int32_t n);

// How much of a triangle is filled, for a thread that reads it while
// another fills it.
struct FillProgress {
  std::mutex lock;
  std::condition_variable changed;
  uint64_t filled = 0;  // bytes from the start
};

// Returns once the first `bytes` of the triangle are filled, or its
// filling has stopped.
void wait_until_filled(FillProgress* progress, uint64_t bytes);

// Fills the triangle with the distances of the instance of this seed: the
// draws that gerador makes after srand(seed), telling progress (if not
// null) as it goes. Returns false, part filled, once stop is seen true.
bool fill_triangle(uint8_t* triangle, int32_t n, uint32_t seed,
                   const std::atomic<bool>& stop, FillProgress* progress);

}  // namespace gerador

#endif  // GERADOR_TRIANGLE_H_

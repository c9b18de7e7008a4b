#include "triangle.h"

#include <cstddef>
#include <limits>

#include "matriz.h"
#include "pages.h"
#include "random.h"

namespace gerador {

namespace {

// Draws are made into a small buffer on the stack, then turned into
// distances; the stop request is looked at once per stretch.
constexpr size_t kDrawsAtOnce = 4096;
constexpr uint64_t kDrawsBetweenStopChecks = uint64_t{1} << 22;

}  // namespace

void TriangleDeleter::operator()(uint8_t* triangle) const {
  free_pages(triangle, static_cast<size_t>(bytes));
}

uint64_t triangle_bytes(int32_t n) { return draws_before_row(n, n); }

Triangle allocate_triangle(int32_t n) {
  const uint64_t bytes = triangle_bytes(n);
  if (bytes > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max())) {
    return Triangle(nullptr, TriangleDeleter{0});
  }
  // Even an empty triangle gets a block, so that null means a refusal.
  const size_t size = bytes == 0 ? 1 : static_cast<size_t>(bytes);
  return Triangle(static_cast<uint8_t*>(allocate_pages(size)),
                  TriangleDeleter{size});
}

bool fill_triangle(uint8_t* triangle, int32_t n, uint32_t seed,
                   const std::atomic<bool>& stop) {
  RandomStream stream = stream_of_seed(seed, 0);
  const uint64_t total = triangle_bytes(n);
  int32_t draws[kDrawsAtOnce];
  for (uint64_t done = 0; done < total;) {
    if (done % kDrawsBetweenStopChecks == 0 && stop.load()) {
      return false;
    }
    const size_t count = total - done < kDrawsAtOnce
                             ? static_cast<size_t>(total - done)
                             : kDrawsAtOnce;
    next_draws(&stream, draws, count);
    for (size_t k = 0; k < count; ++k) {
      triangle[done + k] = static_cast<uint8_t>(distance_of(draws[k]));
    }
    done += count;
  }
  return true;
}

}  // namespace gerador

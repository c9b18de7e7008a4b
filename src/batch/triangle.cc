#include "triangle.h"

#include <cstddef>
#include <limits>

#include "distance_fill.h"
#include "distances.h"
#include "matriz.h"
#include "pages.h"
#include "random.h"

namespace gerador {

namespace {

// The stop request is looked at, and the progress told, once per stretch.
constexpr uint64_t kDrawsPerStretch = uint64_t{1} << 20;

void tell_filled(FillProgress* progress, uint64_t filled) {
  if (progress == nullptr) {
    return;
  }
  {
    std::lock_guard<std::mutex> hold(progress->lock);
    progress->filled = filled;
  }
  progress->changed.notify_all();
}

}  // namespace

void wait_until_filled(FillProgress* progress, uint64_t bytes) {
  if (progress == nullptr) {
    return;
  }
  std::unique_lock<std::mutex> hold(progress->lock);
  progress->changed.wait(hold, [&] { return progress->filled >= bytes; });
}

void TriangleDeleter::operator()(uint8_t* triangle) const {
  free_pages(triangle, static_cast<size_t>(bytes));
}

uint64_t triangle_bytes(int32_t n) { return triangle_row_start(n, n); }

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
                   const std::atomic<bool>& stop, FillProgress* progress) {
  RandomStream stream = stream_of_seed(seed, 0);
  const uint64_t total = triangle_bytes(n);
  for (uint64_t done = 0; done < total;) {
    tell_filled(progress, done);
    if (stop.load()) {
      // A reader waiting for the rest goes on, to find the stop itself.
      tell_filled(progress, total);
      return false;
    }
    const size_t count = static_cast<size_t>(
        total - done < kDrawsPerStretch ? total - done : kDrawsPerStretch);
    next_distances(&stream, triangle + done, count);
    done += count;
  }
  tell_filled(progress, total);
  return true;
}

}  // namespace gerador

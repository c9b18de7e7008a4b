#include "matriz.h"

#include <cstddef>
#include <limits>
#include <new>

#include "random.h"

namespace gerador {

namespace {

constexpr int32_t kShortestDistance = 45;
constexpr int32_t kDistanceValues = 100;

}  // namespace

std::unique_ptr<int32_t[]> allocate_matriz(int32_t n) {
  const uint64_t cells = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
  // No object may be larger than the difference of two pointers can tell;
  // past that, new[] would throw even in its nothrow form.
  constexpr uint64_t kMostCells = static_cast<uint64_t>(
      std::numeric_limits<ptrdiff_t>::max() / sizeof(int32_t));
  if (cells > kMostCells) {
    return nullptr;
  }
  return std::unique_ptr<int32_t[]>(new (std::nothrow)
                                        int32_t[static_cast<size_t>(cells)]);
}

void fill_matriz(int32_t* matriz, int32_t n) {
  const size_t size = static_cast<size_t>(n);
  for (size_t i = 0; i < size; ++i) {
    int32_t* row = matriz + i * size;
    row[i] = 0;
    for (size_t j = i + 1; j < size; ++j) {
      const int32_t distance = kShortestDistance + _lrand() % kDistanceValues;
      row[j] = distance;
      matriz[j * size + i] = distance;
    }
  }
}

}  // namespace gerador

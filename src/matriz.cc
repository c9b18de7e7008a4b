#include "matriz.h"

#include <cstddef>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "random.h"

namespace gerador {

namespace {

constexpr int32_t kShortestDistance = 45;
constexpr int32_t kDistanceValues = 100;

// The upper triangle is drawn a band of rows at a time and the band is then
// mirrored down while its rows are still in cache: each lower row receives
// kBandRows entries, a run of whole cache lines, instead of one scattered
// entry per draw.
constexpr size_t kBandRows = 64;

// From this size on the fill is split between two threads: below it the
// thread costs more than it saves.
constexpr uint64_t kParallelCells = uint64_t{1} << 20;

// Draws taken by the rows above `row`: row i draws n - 1 - i.
uint64_t draws_before_row(uint64_t n, uint64_t row) {
  return row * (n - 1) - row * (row - 1) / 2;
}

// The first row whose draws fall in the second half of them all. Split
// there, two threads write as many entries each, above the diagonal and
// mirrored below it, and none that the other writes.
size_t row_halving_draws(size_t n) {
  const uint64_t half = draws_before_row(n, n) / 2;
  size_t row = 0;
  while (draws_before_row(n, row + 1) <= half) {
    ++row;
  }
  return row;
}

// Fills rows first to last - 1 and their columns below the diagonal,
// drawing from stream in the order of the row-by-row fill.
void fill_rows(int32_t* matriz, size_t n, size_t first, size_t last,
               RandomStream stream) {
  for (size_t band = first; band < last; band += kBandRows) {
    const size_t band_end = band + kBandRows < last ? band + kBandRows : last;
    for (size_t i = band; i < band_end; ++i) {
      int32_t* row = matriz + i * n;
      row[i] = 0;
      for (size_t j = i + 1; j < n; ++j) {
        row[j] = kShortestDistance + next_draw(&stream) % kDistanceValues;
      }
    }
    for (size_t j = band + 1; j < n; ++j) {
      int32_t* lower_row = matriz + j * n;
      const size_t columns_end = j < band_end ? j : band_end;
      for (size_t i = band; i < columns_end; ++i) {
        lower_row[i] = matriz[i * n + j];
      }
    }
  }
}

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
  size_t split = size;
  std::thread lower_rows;
  if (static_cast<uint64_t>(size) * size >= kParallelCells) {
    split = row_halving_draws(size);
    try {
      lower_rows = std::thread(fill_rows, matriz, size, split, size,
                               stream_ahead(draws_before_row(size, split)));
    } catch (const std::system_error&) {
      split = size;  // No second thread to be had: this one does it all.
    }
  }
  fill_rows(matriz, size, 0, split, stream_ahead(0));
  if (lower_rows.joinable()) {
    lower_rows.join();
  }
  skip_draws(draws_before_row(size, size));
}

}  // namespace gerador

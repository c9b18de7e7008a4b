#include "matriz.h"

#include <atomic>
#include <cstddef>
#include <limits>
#include <thread>

#include "distance_fill.h"
#include "helper_thread.h"
#include "pages.h"
#include "prefetch.h"
#include "random.h"

namespace gerador {

namespace {

// How far ahead the mirror asks for the lower rows it will write.
constexpr size_t kPrefetchRows = 4;
constexpr size_t kCacheLineEntries = kCacheLineBytes / sizeof(int32_t);

// Fills the band of rows from `band` and its columns below the diagonal,
// drawing from stream in the order of the row-by-row fill.
void fill_band(int32_t* matriz, size_t n, size_t band, RandomStream stream) {
  const size_t band_end = band + kBandRows < n ? band + kBandRows : n;
  for (size_t i = band; i < band_end; ++i) {
    int32_t* row = matriz + i * n;
    row[i] = 0;
    next_distances(&stream, row + i + 1, n - 1 - i);
  }
  for (size_t j = band + 1; j < n; ++j) {
    // The lower rows are far apart in memory and not in cache: asking for
    // them a few rows ahead lets their loads overlap this copying.
    if (j + kPrefetchRows < n) {
      const int32_t* ahead = matriz + (j + kPrefetchRows) * n + band;
      for (size_t line = 0; line < kBandRows; line += kCacheLineEntries) {
        prefetch_for_write(ahead + line);
      }
    }
    int32_t* lower_row = matriz + j * n;
    const size_t columns_end = j < band_end ? j : band_end;
    for (size_t i = band; i < columns_end; ++i) {
      lower_row[i] = matriz[i * n + j];
    }
  }
}

// Takes band after band until none is left. Each band writes entries that
// no other band writes and starts its own stream where its draws begin, so
// any number of threads can share the bands in any order; they take them
// as they go, so that none waits for another with work left.
void fill_bands(int32_t* matriz, size_t n, std::atomic<size_t>* next_band) {
  for (;;) {
    const size_t band = next_band->fetch_add(kBandRows);
    if (band >= n) {
      return;
    }
    fill_band(matriz, n, band, stream_ahead(draws_before_row(n, band)));
  }
}

}  // namespace

void MatrizDeleter::operator()(int32_t* matriz) const {
  free_pages(matriz, bytes);
}

Matriz allocate_matriz(int32_t n) {
  const uint64_t cells = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
  // No object may be larger than the difference of two pointers can tell.
  constexpr uint64_t kMostCells = static_cast<uint64_t>(
      std::numeric_limits<ptrdiff_t>::max() / sizeof(int32_t));
  if (cells > kMostCells) {
    return Matriz(nullptr, MatrizDeleter{0});
  }
  const size_t bytes = static_cast<size_t>(cells) * sizeof(int32_t);
  return Matriz(static_cast<int32_t*>(allocate_pages(bytes)),
                MatrizDeleter{bytes});
}

void fill_matriz(int32_t* matriz, int32_t n) {
  const size_t size = static_cast<size_t>(n);
  std::atomic<size_t> next_band{0};
  std::thread helper;
  // Without a second thread this one takes every band.
  if (static_cast<uint64_t>(size) * size >= kHelperThreadCells) {
    helper = start_helper_thread([&] { fill_bands(matriz, size, &next_band); });
  }
  fill_bands(matriz, size, &next_band);
  if (helper.joinable()) {
    helper.join();
  }
  skip_draws(draws_before_row(size, size));
}

}  // namespace gerador

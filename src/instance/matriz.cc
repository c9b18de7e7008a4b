#include "matriz.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <thread>

#include "distance_fill.h"
#include "distances.h"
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

constexpr size_t kNoBand = SIZE_MAX;

// The rows before every band that a thread holds, and before the next band
// to take, are whole. Called with the fill's lock held.
void count_whole_rows(MatrizFill* fill) {
  size_t whole = std::min(fill->next_band, fill->n);
  for (size_t band : fill->band_of_thread) {
    whole = std::min(whole, band);
  }
  fill->rows_whole = whole;
}

// Takes band after band until none is left. Each band writes entries that
// no other band writes and starts its own stream where its draws begin, so
// any number of threads can share the bands in any order; they take them
// as they go, so that none waits for another with work left.
void fill_bands(MatrizFill* fill, size_t thread) {
  const size_t n = fill->n;
  for (;;) {
    size_t band = kNoBand;
    {
      std::lock_guard<std::mutex> hold(fill->lock);
      if (fill->next_band < n) {
        band = fill->next_band;
        fill->next_band += kBandRows;
      }
      fill->band_of_thread[thread] = band;
      count_whole_rows(fill);
    }
    fill->changed.notify_all();
    if (band == kNoBand) {
      return;
    }
    RandomStream stream = {fill->first_state};
    skip_stream(&stream, triangle_row_start(n, band));
    fill_band(fill->matriz, n, band, stream);
  }
}

// Starts the fill from the state given.
void start_fill_from(MatrizFill* fill, int32_t* matriz, int32_t n,
                     uint64_t first_state) {
  fill->first_state = first_state;
  fill->matriz = matriz;
  fill->n = static_cast<size_t>(n);
  for (size_t& band : fill->band_of_thread) {
    band = kNoBand;
  }
  const bool large =
      static_cast<uint64_t>(fill->n) * fill->n >= kHelperThreadCells;
  size_t started = 0;
  for (size_t thread = 0; large && thread < kFillThreads; ++thread) {
    fill->threads[thread] =
        start_helper_thread([fill, thread] { fill_bands(fill, thread); });
    started += fill->threads[thread].joinable() ? 1 : 0;
  }
  if (started == 0) {
    fill_bands(fill, 0);
  }
}

void join_fill_threads(MatrizFill* fill) {
  for (std::thread& thread : fill->threads) {
    if (thread.joinable()) {
      thread.join();
    }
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

void start_fill(MatrizFill* fill, int32_t* matriz, int32_t n) {
  start_fill_from(fill, matriz, n, stream_ahead(0).state);
}

void fill_matriz_of_seed(int32_t* matriz, int32_t n, uint32_t seed) {
  MatrizFill fill;
  start_fill_from(&fill, matriz, n, stream_of_seed(seed, 0).state);
  join_fill_threads(&fill);
}

size_t wait_for_rows(MatrizFill* fill, size_t rows) {
  std::unique_lock<std::mutex> hold(fill->lock);
  const size_t wanted = std::min(rows, fill->n);
  fill->changed.wait(hold, [&] { return fill->rows_whole >= wanted; });
  return fill->rows_whole;
}

void finish_fill(MatrizFill* fill) {
  join_fill_threads(fill);
  skip_draws(triangle_row_start(fill->n, fill->n));
}

void fill_matriz(int32_t* matriz, int32_t n) {
  MatrizFill fill;
  start_fill(&fill, matriz, n);
  finish_fill(&fill);
}

}  // namespace gerador

#include "instance_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "distance_fill.h"
#include "distances.h"
#include "family.h"
#include "matrix_text.h"
#include "matriz.h"
#include "prefetch.h"
#include "random.h"
#include "seed_distances.h"
#include "token_text.h"

namespace gerador {

namespace {

// The full matrix's rows are made a band at a time from the triangle: the
// part left of the diagonal is a column of the triangle, read kBandRows
// bytes at a time from each row above, instead of one byte a row per
// entry. A band holds at most kBandBytes, so that it stays small beside
// the triangle of any count.
constexpr uint64_t kBandBytes = uint64_t{8} << 20;

// How far ahead the band asks for the rows of the triangle it will read.
constexpr size_t kPrefetchRows = 8;

// Computed, the strips of the rows above made at once.
constexpr size_t kStripsAtOnce = 16;

constexpr char kTrailer[] = "EOF\n";
constexpr size_t kTrailerLength = sizeof kTrailer - 1;

int32_t band_rows_for(int32_t n) {
  const uint64_t fitting = kBandBytes / static_cast<uint64_t>(std::max(n, 1));
  return static_cast<int32_t>(
      std::max<uint64_t>(1, std::min<uint64_t>(kBandRows, fitting)));
}

bool full_matrix(InstanceFormat format) {
  return format != InstanceFormat::kTsplibUpper;
}

// The rows of a band go out as one line, where no line ends between rows.
bool rows_as_one_line(InstanceFormat format) {
  return format == InstanceFormat::kTxt || format == InstanceFormat::kNpy;
}

constexpr size_t kNpyEntryBytes = 4;

// Writes the entries from *next on as little-endian 32-bit integers, as
// many as fit before end, and moves *next past them.
char* append_int32_entries(char* out, const char* end, const uint8_t** next,
                           const uint8_t* line_end) {
  const uint8_t* const from = *next;
  const size_t count = std::min(static_cast<size_t>(end - out) / kNpyEntryBytes,
                                static_cast<size_t>(line_end - from));
  for (size_t k = 0; k < count; ++k) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    char* entry = out + k * kNpyEntryBytes;
    entry[0] = static_cast<char>(from[k]);
    entry[1] = entry[2] = entry[3] = 0;
#else
    // The word's bytes in memory are the little-endian entry: one store
    // each, which the compiler widens many at a time.
    const uint32_t word = from[k];
    std::memcpy(out + k * kNpyEntryBytes, &word, kNpyEntryBytes);
#endif
  }
  *next = from + count;
  return out + count * kNpyEntryBytes;
}

std::string batch_tsplib_header(InstanceFormat format, int32_t n,
                                uint32_t seed) {
  std::string comment =
      "gerador instance, seed " + std::to_string(seed) + ", " + cities(n);
  // Every distance is at least the shortest, so is every tour's mean step.
  if (n >= 2) {
    comment += ", every tour at least " +
               std::to_string(int64_t{kShortestDistance} * n);
  }
  return tsplib_header(format, n, seed_instance_name(n, seed), comment);
}

#if defined(__SSE2__)
constexpr size_t kTile = 16;

// Turns a 16 by 16 tile of bytes over in registers: four rounds of
// interleaving row t with row t + 8.
void turn_over(__m128i* rows) {
  for (int round = 0; round < 4; ++round) {
    __m128i turned[kTile];
    for (size_t t = 0; t < kTile / 2; ++t) {
      turned[2 * t] = _mm_unpacklo_epi8(rows[t], rows[t + kTile / 2]);
      turned[2 * t + 1] = _mm_unpackhi_epi8(rows[t], rows[t + kTile / 2]);
    }
    std::memcpy(rows, turned, sizeof turned);
  }
}

// Left of the diagonal, the band's rows k < rows, columns j < first, a
// tile of 16 by 16 at a time: 16 strips, strip_of(j) to strip_of(j + 15),
// the entries of column j for the band's rows, read whole, turned over,
// and written as 16 strips of the band's rows. Returns how many of the
// band's rows and of the columns it filled.
template <typename StripOf>
std::pair<size_t, size_t> mirror_tiles(uint8_t* band, size_t n,
                                       const StripOf& strip_of, size_t first,
                                       size_t rows) {
  const size_t tiled_rows = rows / kTile * kTile;
  const size_t tiled_columns = first / kTile * kTile;
  __m128i tile[kTile];
  for (size_t j0 = 0; j0 < tiled_columns; j0 += kTile) {
    // The rows above are far apart and not in cache: asking for the next
    // tiles' strips now lets their loads overlap this copying.
    for (size_t t = 0; t < kTile && j0 + kTile + t < first; ++t) {
      const uint8_t* ahead = strip_of(j0 + kTile + t);
      prefetch_for_read(ahead);
      prefetch_for_read(ahead + kBandRows - 1);
    }
    for (size_t k0 = 0; k0 < tiled_rows; k0 += kTile) {
      for (size_t t = 0; t < kTile; ++t) {
        tile[t] = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(strip_of(j0 + t) + k0));
      }
      turn_over(tile);
      for (size_t u = 0; u < kTile; ++u) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(band + (k0 + u) * n + j0),
                         tile[u]);
      }
    }
  }
  return {tiled_rows, tiled_columns};
}
#endif

// Left of the diagonal, entry (i, j) of the band's rows is (j, i):
// strip_of(j) gives the entries of column j for the band's rows side by
// side, from row `first` on. Whole tiles are turned over in registers;
// what they leave, entry by entry.
template <typename StripOf>
void mirror_left(uint8_t* band, size_t n, size_t first, size_t rows,
                 const StripOf& strip_of) {
  size_t tiled_rows = 0;
  size_t tiled_columns = 0;
#if defined(__SSE2__)
  std::tie(tiled_rows, tiled_columns) =
      mirror_tiles(band, n, strip_of, first, rows);
#endif
  for (size_t j = 0; j < first + rows; ++j) {
    // The strips of the rows above are far apart and not in cache: asking
    // for them a few rows ahead lets the loads overlap this copying.
    if (j >= tiled_columns && j + kPrefetchRows < first) {
      const uint8_t* ahead = strip_of(j + kPrefetchRows);
      prefetch_for_read(ahead);
      prefetch_for_read(ahead + kBandRows - 1);
    }
    const uint8_t* strip = strip_of(j);
    const size_t from = j < tiled_columns ? tiled_rows
                        : j < first       ? 0
                                          : j - first + 1;
    for (size_t k = from; k < rows; ++k) {
      band[k * n + j] = strip[k];
    }
  }
}

// Fills the band with the whole rows from text->next_row on.
void make_band(InstanceText* text) {
  const size_t n = static_cast<size_t>(text->n);
  const size_t first = static_cast<size_t>(text->next_row);
  const size_t rows =
      std::min(static_cast<size_t>(band_rows_for(text->n)), n - first);
  uint8_t* band = text->band.get();
  if (text->triangle == nullptr) {
    // Computed: each row's part right of the diagonal is a run of the
    // seed's sequence, and so is each row above's part in the band's
    // columns, one jump to its start each.
    for (size_t k = 0; k < rows; ++k) {
      const size_t i = first + k;
      band[k * n + i] = 0;
      RandomStream stream =
          stream_of_seed(text->seed, triangle_row_start(n, i));
      next_distances(&stream, band + k * n + i + 1, n - 1 - i);
    }
    // The strips, kStripsAtOnce at a time: short runs of streams that do
    // not wait on each other, so that their steps overlap.
    uint8_t* strips = text->strips.get();
    for (size_t j0 = 0; j0 < first; j0 += kStripsAtOnce) {
      const size_t count = std::min(kStripsAtOnce, first - j0);
      uint64_t states[kStripsAtOnce];
      for (size_t t = 0; t < count; ++t) {
        const size_t j = j0 + t;
        states[t] =
            jump_state(text->seed, triangle_row_start(n, j) + first - j - 1);
      }
      for (size_t k = 0; k < rows; ++k) {
        for (size_t t = 0; t < count; ++t) {
          states[t] = states[t] * kMultiplier + kIncrement;
          strips[(j0 + t) * rows + k] =
              static_cast<uint8_t>(distance_of(draw_of(states[t])));
        }
      }
    }
    mirror_left(band, n, first, rows, [&](size_t j) -> const uint8_t* {
      return j < first ? strips + j * rows : band + (j - first) * n + first;
    });
  } else {
    const uint8_t* triangle = text->triangle;
    wait_until_filled(text->progress, triangle_row_start(n, first + rows));
    for (size_t k = 0; k < rows; ++k) {
      const size_t i = first + k;
      uint8_t* row = band + k * n;
      row[i] = 0;
      std::memcpy(row + i + 1, triangle + triangle_row_start(n, i), n - 1 - i);
    }
    mirror_left(band, n, first, rows, [&](size_t j) {
      return triangle + triangle_row_start(n, j) + first - j - 1;
    });
  }
  text->band_rows = static_cast<int32_t>(rows);
  text->band_row = 0;
  text->next_row += static_cast<int32_t>(rows);
}

// Moves on to the next line of entries; false when none is left.
bool start_line(InstanceText* text) {
  const size_t n = static_cast<size_t>(text->n);
  if (text->format == InstanceFormat::kTsplibUpper) {
    // The last row has no entry right of the diagonal, and no line.
    if (text->next_row >= text->n - 1) {
      return false;
    }
    const size_t i = static_cast<size_t>(text->next_row++);
    if (text->triangle == nullptr) {
      uint8_t* row = text->band.get();
      RandomStream stream =
          stream_of_seed(text->seed, triangle_row_start(n, i));
      next_distances(&stream, row, n - 1 - i);
      text->next = row;
    } else {
      wait_until_filled(text->progress, triangle_row_start(n, i + 1));
      text->next = text->triangle + triangle_row_start(n, i);
    }
    text->line_end = text->next + (n - 1 - i);
    return true;
  }
  if (text->band_row == text->band_rows) {
    if (text->next_row == text->n) {
      return false;
    }
    make_band(text);
  }
  const size_t rows =
      rows_as_one_line(text->format) ? static_cast<size_t>(text->band_rows) : 1;
  text->next = text->band.get() + static_cast<size_t>(text->band_row) * n;
  text->line_end = text->next + rows * n;
  text->band_row += static_cast<int32_t>(rows);
  return true;
}

}  // namespace

uint64_t instance_text_bytes(int32_t n, bool computed) {
  const uint64_t band =
      static_cast<uint64_t>(band_rows_for(n)) * static_cast<uint64_t>(n);
  // Computed, the band's strips of the rows above are made beside it.
  return computed ? 2 * band : band;
}

bool start_instance_text(InstanceText* text, InstanceFormat format, int32_t n,
                         uint32_t seed, const uint8_t* triangle,
                         FillProgress* progress) {
  text->format = format;
  text->n = n;
  text->seed = seed;
  text->triangle = triangle;
  text->progress = progress;
  if (format == InstanceFormat::kTxt) {
    char count[kLongestToken];
    text->header.assign(count, append_any_token(count, n));
  } else if (format == InstanceFormat::kNpy) {
    text->header = npy_header(n);
  } else {
    text->header = batch_tsplib_header(format, n, seed);
  }
  if (n == 0) {
    return true;
  }
  const uint64_t band =
      static_cast<uint64_t>(band_rows_for(n)) * static_cast<uint64_t>(n);
  // The upper triangle's rows are the triangle's own, or computed one at
  // a time into the band's memory.
  if (full_matrix(format) || triangle == nullptr) {
    text->band.reset(new (std::nothrow) uint8_t[band]);
    if (!text->band) {
      return false;
    }
  }
  if (full_matrix(format) && triangle == nullptr) {
    text->strips.reset(new (std::nothrow) uint8_t[band]);
    if (!text->strips) {
      return false;
    }
  }
  return true;
}

void next_instance_text(InstanceText* text, char* block, size_t room,
                        size_t* length, bool* last) {
  char* out = block;
  const char* const block_end = block + room;
  *last = false;
  const size_t header_left = text->header.size() - text->header_written;
  const size_t header_part = std::min(header_left, room);
  std::memcpy(out, text->header.data() + text->header_written, header_part);
  out += header_part;
  text->header_written += header_part;
  while (text->header_written == text->header.size()) {
    if (text->next == text->line_end && !start_line(text)) {
      if (!is_tsplib(text->format) || text->trailer_written) {
        *last = true;
      } else if (static_cast<size_t>(block_end - out) >= kTrailerLength) {
        std::memcpy(out, kTrailer, kTrailerLength);
        out += kTrailerLength;
        text->trailer_written = true;
        *last = true;
      }
      break;
    }
    out =
        text->format == InstanceFormat::kNpy
            ? append_int32_entries(out, block_end, &text->next, text->line_end)
            : format_entries(out, block_end, &text->next, text->line_end);
    if (text->next != text->line_end) {
      break;  // the block is full
    }
    if (is_tsplib(text->format)) {
      out[-1] = '\n';  // in place of the space after the line's last token
    }
  }
  *length = static_cast<size_t>(out - block);
}

std::string instance_file_name(InstanceFormat format, const Family& family,
                               int32_t n, uint32_t seed) {
  const char* const extension = format == InstanceFormat::kTxt   ? ".txt"
                                : format == InstanceFormat::kNpy ? ".npy"
                                                                 : ".tsp";
  return family_instance_name(family, n, seed) + extension;
}

}  // namespace gerador

#include "instance_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "instance_header.h"
#include "matrix_numbers.h"
#include "matrix_text.h"
#include "matriz.h"
#include "node_coordinates.h"
#include "npy_header.h"
#include "say.h"
#include "text_scanner.h"
#include "tsplib_header.h"

namespace gerador {
namespace {

constexpr int32_t kLargestByte = std::numeric_limits<uint8_t>::max();
// Entries held before the first growth of the triangle: memory beyond it
// is taken only as the file's numbers come.
constexpr size_t kFirstReserve = size_t{1} << 24;
// Rows whose entries below the diagonal are held until they are compared
// with the rows above, and the columns compared at a time: a tile of both
// stays in the cache while it is compared.
constexpr int32_t kBandRows = 64;
constexpr int32_t kTileColumns = 64;

// The triangle above the diagonal, filled in its own order, in bytes
// until a distance needs more.
class TriangleStore {
 public:
  explicit TriangleStore(InstanceData* instance) : instance_(instance) {}

  // Takes the whole triangle at once when the file is known to hold it;
  // otherwise memory comes as the numbers do, so that a count the file
  // does not fill costs nothing.
  bool start(int32_t n, Layout layout, bool file_holds_them, std::string*) {
    pairs_ = pair_count(n);
    reserve(file_holds_them ? pairs_
                            : std::min<uint64_t>(pairs_, kFirstReserve));
    if (layout == Layout::kFull) {
      band_.resize(static_cast<size_t>(n) *
                   static_cast<size_t>(std::min(n, kBandRows)));
    }
    return true;
  }
  // Where row i's numbers, from column `from`, are read to. The triangle's
  // order is not the file's, so every row goes to scratch, whatever its
  // place, and put_row files it; the whole matrix reads them in place.
  int32_t* place(int32_t /*i*/, int32_t /*from*/, int32_t* scratch) const {
    return scratch;
  }
  static constexpr bool kRowsAdjoin = false;
  // Takes row i's numbers, as the layout gives them, from place(): the
  // entries above the diagonal in the triangle's order, those below it in
  // a full matrix to the band, to be compared, and LOWER_DIAG_ROW's rows
  // (i, 0) to (i, i - 1) in their own order, turned by finish().
  void put_row(Layout layout, int32_t i, const int32_t* values, int32_t count) {
    switch (layout) {
      case Layout::kFull:
        append(values + i + 1, count - i - 1);
        std::copy(values, values + i, below_row(i));
        break;
      case Layout::kUpperRow:
        append(values, count);
        break;
      case Layout::kUpperDiagRow:
        append(values + 1, count - 1);
        break;
      case Layout::kLowerDiagRow:
        append(values, i);
        break;
    }
  }
  // Row i's entries left of the diagonal, of the band's rows.
  int32_t* below_row(int32_t i) { return band_.data() + band_offset(i); }
  const int32_t* below_row(int32_t i) const {
    return band_.data() + band_offset(i);
  }
  // Calls compare with the triangle's entries, bytes or int32, and the
  // offset in them of row j's column i: row_start(j) + i.
  template <typename Compare>
  bool with_rows(const Compare& compare) const {
    const int32_t n = instance_->n;
    const auto row_start = [n](int32_t j) {
      return triangle_row_start(uint64_t(n), uint64_t(j)) - uint64_t(j) - 1;
    };
    return instance_->wide
               ? compare(instance_->triangle.as<int32_t>(), row_start)
               : compare(instance_->triangle.as<uint8_t>(), row_start);
  }
  void finish(Layout layout) {
    if (layout != Layout::kLowerDiagRow) {
      return;
    }
    if (instance_->wide) {
      transpose<int32_t>();
    } else {
      transpose<uint8_t>();
    }
  }

 private:
  size_t entry_bytes() const { return instance_->wide ? 4 : 1; }
  size_t band_offset(int32_t i) const {
    return static_cast<size_t>(i % kBandRows) *
           static_cast<size_t>(instance_->n);
  }

  // Moves the entries filled to a block of `entries`, of the width held.
  void reserve(uint64_t entries) {
    PageBlock block(static_cast<size_t>(entries) * entry_bytes());
    if (block.empty()) {
      throw std::bad_alloc();
    }
    if (filled_ != 0) {
      std::memcpy(block.as<char>(), instance_->triangle.as<char>(),
                  filled_ * entry_bytes());
    }
    instance_->triangle = std::move(block);
    capacity_ = entries;
  }

  void append(const int32_t* values, int32_t count) {
    if (count == 0) {
      return;
    }
    if (!instance_->wide &&
        *std::max_element(values, values + count) > kLargestByte) {
      PageBlock words(static_cast<size_t>(capacity_) * sizeof(int32_t));
      if (words.empty()) {
        throw std::bad_alloc();
      }
      const uint8_t* bytes = instance_->triangle.as<uint8_t>();
      std::copy(bytes, bytes + filled_, words.as<int32_t>());
      instance_->triangle = std::move(words);
      instance_->wide = true;
    }
    const uint64_t needed = filled_ + static_cast<uint64_t>(count);
    if (needed > capacity_) {
      reserve(std::min(pairs_, std::max(needed, 2 * capacity_)));
    }
    if (instance_->wide) {
      std::copy(values, values + count,
                instance_->triangle.as<int32_t>() + filled_);
    } else {
      std::copy(values, values + count,
                instance_->triangle.as<uint8_t>() + filled_);
    }
    filled_ = needed;
  }

  // A triangle filled below the diagonal, row by row, (1,0), (2,0), (2,1),
  // ..., as the triangle above it.
  template <typename Entry>
  void transpose() {
    const int32_t n = instance_->n;
    PageBlock upper(static_cast<size_t>(pairs_) * sizeof(Entry));
    if (upper.empty()) {
      throw std::bad_alloc();
    }
    const Entry* lower = instance_->triangle.as<Entry>();
    Entry* above = upper.as<Entry>();
    size_t next = 0;
    for (int32_t i = 1; i < n; ++i) {
      for (int32_t j = 0; j < i; ++j) {
        above[pair_index(n, j, i)] = lower[next++];
      }
    }
    instance_->triangle = std::move(upper);
  }

  InstanceData* instance_;
  uint64_t pairs_ = 0;
  uint64_t capacity_ = 0;
  uint64_t filled_ = 0;
  std::vector<int32_t> band_;
};

// The whole matrix in memory that its owner gives, row by row: each row
// read straight to its place.
class MatrixStore {
 public:
  explicit MatrixStore(const MatrixMemory& memory) : memory_(memory) {}

  bool start(int32_t n, Layout, bool, std::string* error) {
    n_ = static_cast<size_t>(n);
    matrix_ = memory_(n, error);
    return matrix_ != nullptr;
  }
  int32_t* place(int32_t i, int32_t from, int32_t*) const {
    return row_of(i) + from;
  }
  // Whole rows follow each other in place, to be read many at once.
  static constexpr bool kRowsAdjoin = true;
  void put_row(Layout, int32_t i, const int32_t*, int32_t) { row_of(i)[i] = 0; }
  const int32_t* below_row(int32_t i) const { return row_of(i); }
  template <typename Compare>
  bool with_rows(const Compare& compare) const {
    const size_t n = n_;
    return compare(static_cast<const int32_t*>(matrix_),
                   [n](int32_t j) { return static_cast<uint64_t>(j) * n; });
  }
  // Mirrors the half that a triangle's layout gave into the other, a tile
  // at a time.
  void finish(Layout layout) {
    if (layout == Layout::kFull) {
      return;
    }
    const bool from_lower = layout == Layout::kLowerDiagRow;
    const size_t n = n_;
    for (size_t first = 0; first < n; first += kBandRows) {
      const size_t last = std::min(n, first + kBandRows);
      for (size_t tile = 0; tile < last; tile += kTileColumns) {
        for (size_t i = first; i < last; ++i) {
          for (size_t j = tile; j < std::min(i, tile + kTileColumns); ++j) {
            if (from_lower) {
              matrix_[j * n + i] = matrix_[i * n + j];
            } else {
              matrix_[i * n + j] = matrix_[j * n + i];
            }
          }
        }
      }
    }
  }

 private:
  int32_t* row_of(int32_t i) const {
    return matrix_ + static_cast<size_t>(i) * n_;
  }

  const MatrixMemory& memory_;
  size_t n_ = 0;
  int32_t* matrix_ = nullptr;
};

#if defined(__SSE2__)
// Whether rows i to i + 3 of the store's rows below the diagonal differ,
// in columns j to j + 3, from their mirrors: columns i to i + 3 of the
// rows j to j + 3 above, which start at `starts` in `above`.
template <typename Store>
bool block_differs(const Store* store, int32_t i, int32_t j,
                   const int32_t* above, const uint64_t* starts) {
  const auto load = [](const int32_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const uint64_t column = static_cast<uint64_t>(i);
  const __m128i r0 = load(above + starts[0] + column);
  const __m128i r1 = load(above + starts[1] + column);
  const __m128i r2 = load(above + starts[2] + column);
  const __m128i r3 = load(above + starts[3] + column);
  const __m128i low01 = _mm_unpacklo_epi32(r0, r1);
  const __m128i low23 = _mm_unpacklo_epi32(r2, r3);
  const __m128i high01 = _mm_unpackhi_epi32(r0, r1);
  const __m128i high23 = _mm_unpackhi_epi32(r2, r3);
  const __m128i mirrors[4] = {
      _mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
      _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
  __m128i equal = _mm_set1_epi32(-1);
  for (int32_t k = 0; k < 4; ++k) {
    equal = _mm_and_si128(
        equal, _mm_cmpeq_epi32(load(store->below_row(i + k) + j), mirrors[k]));
  }
  return _mm_movemask_epi8(equal) != 0xffff;
}
#endif

// Takes the rows in the file's order, each to the store; in a full matrix
// compares each entry below the diagonal with its mirror above, a band of
// rows at a time.
template <typename Store>
class MatrixReader {
 public:
  MatrixReader(Numbers* numbers, Store* store, int32_t n, int32_t first_city)
      : numbers_(numbers), store_(store), n_(n), first_city_(first_city) {}

  // Reads the rows of the layout; with store_rows false only takes their
  // numbers, to find where the file ends.
  bool read(Layout layout, bool store_rows, std::string* error) {
    const int32_t n = n_;
    if (!store_rows) {
      return count_numbers(layout, error);
    }
    std::vector<int32_t> scratch(static_cast<size_t>(n));
    uint64_t taken = 0;  // numbers taken before row i's
    for (int32_t i = 0; i < n;) {
      const auto [from, to] = row_columns(layout, n, i);
      // Where whole rows follow each other in the store, the rest of the
      // band of rows is taken at once: for a .npy file, one read.
      const int32_t rows =
          Store::kRowsAdjoin && store_rows && layout == Layout::kFull
              ? std::min(kBandRows - i % kBandRows, n - i)
              : 1;
      const int64_t width = to - from;
      int32_t* values = store_->place(i, from, scratch.data());
      if (!numbers_->take(values, rows * width, error)) {
        return false;
      }
      for (int32_t row = 0; row < rows; ++row, ++i) {
        // A row that holds its city's distance to itself must hold 0
        // there: any other number says the file is not a TSP instance.
        if (layout != Layout::kUpperRow) {
          const int32_t diagonal = layout == Layout::kUpperDiagRow ? 0 : i;
          const int32_t value = values[row * width + diagonal];
          if (value != 0) {
            *error = numbers_->where(taken + static_cast<uint64_t>(diagonal)) +
                     self_distance_text(i + first_city_, value);
            return false;
          }
        }
        taken += static_cast<uint64_t>(width);
        store_->put_row(layout, i, values + row * width, to - from);
        if (layout == Layout::kFull &&
            (i % kBandRows == kBandRows - 1 || i == n - 1)) {
          const int32_t first = i - i % kBandRows;
          const uint64_t band_start =
              static_cast<uint64_t>(first) * static_cast<uint64_t>(n);
          if (!compare_band(first, i + 1, band_start, error)) {
            return false;
          }
          numbers_->forget_before(static_cast<uint64_t>(i + 1) *
                                  static_cast<uint64_t>(n));
        }
      }
    }
    store_->finish(layout);
    return true;
  }

 private:
  // Takes the layout's numbers without keeping them, a few at a time, so
  // that a count the file does not fill costs no memory: true only if the
  // file holds them all.
  bool count_numbers(Layout layout, std::string* error) {
    constexpr int64_t kCountedAtOnce = 4096;
    int32_t scratch[kCountedAtOnce];
    for (int32_t i = 0; i < n_; ++i) {
      const RowColumns columns = row_columns(layout, n_, i);
      for (int64_t left = columns.end - columns.first; left > 0;
           left -= kCountedAtOnce) {
        if (!numbers_->take(scratch, std::min(left, kCountedAtOnce), error)) {
          return false;
        }
      }
    }
    return true;
  }

  // Compares rows first to last - 1, below the diagonal, with the rows
  // above; the first fault in the file's order is named, band_start being
  // the index of row first's first number.
  bool compare_band(int32_t first, int32_t last, uint64_t band_start,
                    std::string* error) const {
    return store_->with_rows([&](const auto* above, const auto& row_start) {
      using Entry =
          std::remove_const_t<std::remove_reference_t<decltype(*above)>>;
      bool differs = false;
      uint64_t tile_row_start[kTileColumns];
      for (int32_t tile = 0; tile < last - 1 && !differs;
           tile += kTileColumns) {
        const int32_t tile_end = std::min(tile + kTileColumns, last - 1);
        for (int32_t j = tile; j < tile_end; ++j) {
          tile_row_start[j - tile] = row_start(j);
        }
        // Row i's entries of columns from..to-1 against their mirrors.
        const auto compare_row = [&](int32_t i, int32_t from, int32_t to) {
          const int32_t* row = store_->below_row(i);
          for (int32_t j = from; j < to; ++j) {
            differs |= row[j] != above[tile_row_start[j - tile] + uint64_t(i)];
          }
        };
        int32_t i = std::max(first, tile + 1);
#if defined(__SSE2__)
        if (std::is_same<Entry, int32_t>::value) {
          // Four rows at a time, against four columns turned over in
          // registers, where all sixteen pairs are below the diagonal.
          for (; i + 4 <= last; i += 4) {
            const int32_t blocks_end =
                tile + (std::min(tile_end, i) - tile) / 4 * 4;
            for (int32_t j = tile; j < blocks_end; j += 4) {
              differs |= block_differs(store_, i, j,
                                       reinterpret_cast<const int32_t*>(above),
                                       tile_row_start + (j - tile));
            }
            for (int32_t k = 0; k < 4; ++k) {
              compare_row(i + k, blocks_end, std::min(tile_end, i + k));
            }
          }
        }
#endif
        for (; i < last; ++i) {
          compare_row(i, tile, std::min(tile_end, i));
        }
      }
      for (int32_t i = first; i < last && differs; ++i) {
        for (int32_t j = 0; j < i; ++j) {
          const int32_t mirror = above[row_start(j) + static_cast<uint64_t>(i)];
          const int32_t value = store_->below_row(i)[j];
          if (value != mirror) {
            const uint64_t index =
                band_start +
                static_cast<uint64_t>(i - first) * static_cast<uint64_t>(n_) +
                static_cast<uint64_t>(j);
            *error =
                numbers_->where(index) +
                asymmetry_text(i + first_city_, j + first_city_, value, mirror);
            return false;
          }
        }
      }
      return true;
    });
  }

  Numbers* numbers_;
  Store* store_;
  int32_t n_;
  int32_t first_city_;
};

// What may follow the matrix: nothing, EOF, or a further TSPLIB section.
bool check_rest(TextScanner* in, bool tsplib, std::string* error) {
  if (!in->skip_blanks()) {
    if (in->failed()) {
      *error = in->failure();
      return false;
    }
    return true;
  }
  const int64_t line = in->line_number();
  std::string word;
  in->word(&word);
  const std::string key = upper_case(word);
  if (tsplib && !refuse_fixed_edges(key, line, error)) {
    return false;
  }
  if (tsplib && (key == "EOF" || key.find("_SECTION") != std::string::npos)) {
    return true;
  }
  *error = at_line(line) + "'" + quoted(word) + "' follows the whole matrix";
  return false;
}

bool read_header(TextScanner* in, Header* header, std::string* error) {
  if (!in->skip_blanks()) {
    *error = in->failed() ? in->failure() : "the file is empty";
    return false;
  }
  if (in->starts_with(kNpyMagic, kNpyMagicBytes)) {
    header->npy = true;
    return read_npy_header(in, &header->n, &header->npy_type, error);
  }
  // A TSPLIB file starts with a keyword; anything else is read as the
  // count of a txt instance, and refused as that.
  header->tsplib = std::isalpha(in->peek());
  if (header->tsplib) {
    return read_tsplib_header(in, header, error) &&
           (!header->coordinates ||
            read_node_coordinates(in, header->n, &header->points, error));
  }
  const int64_t line = in->line_number();
  std::string count;
  if (!in->word(&count)) {
    *error = at_line(line) + "'" + quoted(count) +
             "' is too long for a count of cities";
    return false;
  }
  return read_count(count, line, "the count ", &header->n, error);
}

// Reads the matrix after its header into the store.
template <typename Store>
bool read_matrix(TextScanner* in, const Header& header, Store* store,
                 std::string* error) {
  const uint64_t wanted = header.numbers();
  const int64_t left = in->bytes_left();
  const int32_t first_city = header.tsplib ? 1 : 0;
  std::unique_ptr<Numbers> numbers;
  bool holds_them = true;
  if (header.coordinates) {
    numbers = coordinate_numbers(header.points, header.metric);
  } else if (header.npy) {
    numbers = npy_numbers(in, header.npy_type, header.n);
    const uint64_t bytes =
        wanted * static_cast<uint64_t>(header.npy_type.bytes);
    if (left >= 0 && static_cast<uint64_t>(left) < bytes) {
      *error = "the .npy file holds " + std::to_string(left) +
               " bytes of its array, whose shape (" + std::to_string(header.n) +
               ", " + std::to_string(header.n) + ") needs " +
               std::to_string(bytes);
      return false;
    }
  } else {
    numbers = text_numbers(in, header.tsplib, wanted);
    // Each number takes a digit and a blank, but perhaps the last.
    holds_them = left < 0 || wanted == 0 ||
                 static_cast<uint64_t>(left) >= 2 * wanted - 1;
  }
  try {
    MatrixReader<Store> matrix(numbers.get(), store, header.n, first_city);
    if (!holds_them) {
      // Only counted, to say where the file ends.
      if (matrix.read(header.layout, false, error)) {
        *error = "the file changed while it was read";
      }
      return false;
    }
    if (!store->start(header.n, header.layout, left >= 0 || header.coordinates,
                      error) ||
        !matrix.read(header.layout, true, error)) {
      return false;
    }
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for " + std::to_string(header.n) + " cities";
    return false;
  } catch (const std::length_error&) {
    *error = "not enough memory for " + std::to_string(header.n) + " cities";
    return false;
  }
  return header.npy || check_rest(in, header.tsplib, error);
}

}  // namespace

bool read_instance(const std::string& path, InstanceData* instance,
                   std::string* error) {
  TextScanner in;
  Header header;
  if (!in.open(path, error) || !read_header(&in, &header, error)) {
    return false;
  }
  instance->n = header.n;
  instance->first_city = header.tsplib ? 1 : 0;
  instance->comment = header.comment;
  TriangleStore store(instance);
  return read_matrix(&in, header, &store, error);
}

bool read_instance_matrix(const std::string& path, const MatrixMemory& memory,
                          int32_t* n, std::string* error, int* cause) {
  TextScanner in;
  Header header;
  if (!in.open(path, error) || !read_header(&in, &header, error)) {
    *cause = in.failure_cause();
    return false;
  }
  *n = header.n;
  MatrixStore store(memory);
  const bool read = read_matrix(&in, header, &store, error);
  *cause = read ? 0 : in.failure_cause();
  return read;
}

bool read_instance_points(const std::string& path, std::vector<Point>* points,
                          bool* has_points, std::string* error, int* cause) {
  TextScanner in;
  Header header;
  const bool read = in.open(path, error) && read_header(&in, &header, error);
  *cause = read ? 0 : in.failure_cause();
  *has_points = header.coordinates;
  *points = std::move(header.points);
  return read;
}

bool read_instance_matriz(const std::string& path, Matriz* matrix, int32_t* n,
                          std::string* error, int* cause, bool* too_large) {
  *too_large = false;
  return read_instance_matrix(
      path,
      [&](int32_t count, std::string* why) -> int32_t* {
        *matrix = allocate_matriz(count);
        *too_large = !*matrix;
        if (*too_large) {
          *why = "its matrix does not fit in memory";
        }
        return matrix->get();
      },
      n, error, cause);
}

}  // namespace gerador

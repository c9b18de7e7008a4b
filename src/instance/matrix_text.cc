/*
 * Writes an instance in each file format and words the faults that make a matrix or a keyword
 * value unfit for one. write_matrix_text() wraps a whole matrix as a row source for
 * write_rows_text(), which writes the header, then asks for each row in turn; write_points_text()
 * writes coordinates instead. Both writers send their text through a PieceWriter, which gathers it
 * in one buffer and remembers the first failed write. That failure comes back from the last
 * flush(), so a writer must end with one. The text builders check nothing, so callers use
 * matrix_fault() and keyword_value_fault() beforehand.
 */
#include "matrix_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "machine.h"
#include "say.h"
#include "token_text.h"

namespace gerador {
namespace {

// NumPy's format 1.0: the magic string, the version, the length of the
// header that follows (little-endian), and the header, a Python literal
// padded with spaces and ended by a line break so that the array starts on
// a multiple of kNpyAlignment.
constexpr char kNpyMagic[] = "\x93NUMPY\x01";
// Seven bytes of kNpyMagic, which includes the major version, then one of minor version and two of
// length.
constexpr size_t kNpyPreamble = 10;
constexpr size_t kNpyAlignment = 64;
constexpr unsigned kBitsPerByte = 8;
constexpr unsigned kByteMask = 0xff;

// The text is made in pieces of this size, each written as it is made.
constexpr size_t kPieceBytes = size_t{1} << 20;

// Gathers text in a fixed buffer and hands it to the file a piece at a time. Check ready() before
// anything else and call flush() at the end: there is no destructor that writes what is left.
class PieceWriter {
 public:
  explicit PieceWriter(FILE* file, const TextWritten& written = nullptr)
      : file_(file),
        written_(written),
        piece_(new (std::nothrow) char[kPieceBytes]),
        end_(piece_.get()) {}

  // False when the piece's memory could not be had.
  bool ready() const { return piece_ != nullptr; }

  // Room for at least `bytes` more, the piece written first if needed.
  char* room(size_t bytes) {
    // The request must not exceed kPieceBytes, as an emptied piece has no more than that. The
    // result of flush() can be ignored here because error_ keeps it.
    if (static_cast<size_t>(piece_.get() + kPieceBytes - end_) < bytes) {
      flush();
    }
    return end_;
  }
  void taken_to(char* end) { end_ = end; }
  void bytes(const char* bytes, size_t length) {
    for (size_t at = 0; at < length;) {
      const size_t part = std::min(length - at, kPieceBytes);
      // room() may empty the piece and move end_ back to its start, so end_ is advanced only after
      // the copy. Input longer than a piece goes in parts of at most kPieceBytes.
      std::memcpy(room(part), bytes + at, part);
      end_ += part;
      at += part;
    }
  }
  void text(const std::string& text) { bytes(text.data(), text.size()); }
  // The row's tokens, each ended by a space, or the last one by a line
  // break where line_break is true.
  void tokens(const int32_t* next, const int32_t* end, bool line_break) {
    while (next != end) {
      char* const block_end = piece_.get() + kPieceBytes;
      end_ = format_entries(room(4 * kLongestToken), block_end, &next, end);
    }
    // The last token's space, written just now: the piece is written only
    // before a token.
    if (line_break) {
      // Needs at least one token in the range: with none, this would overwrite the end of earlier
      // text or the byte before the piece.
      end_[-1] = '\n';
    }
  }
  void words(const int32_t* next, const int32_t* end) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "an int32's bytes in memory are NumPy's little-endian");
    bytes(reinterpret_cast<const char*>(next),
          static_cast<size_t>(end - next) * sizeof(int32_t));
  }
  // Writes what is held. Returns 0 or the first failure's errno.
  int flush() {
    const size_t held = static_cast<size_t>(end_ - piece_.get());
    // After a failure nothing more is written or reported to written_, but the piece is still
    // emptied, so callers can go on filling it. The stream may buffer what it is given, and
    // flushing or closing it is left to the caller.
    if (error_ == 0 && std::fwrite(piece_.get(), 1, held, file_) != held) {
      error_ = last_write_error();
    }
    if (error_ == 0 && written_) {
      written_(held);
    }
    end_ = piece_.get();
    return error_;
  }

 private:
  FILE* file_;
  TextWritten written_;
  // Declared before end_, which the constructor sets from it; members are initialized in order of
  // declaration.
  std::unique_ptr<char[]> piece_;
  char* end_;
  int error_ = 0;
};

}  // namespace

bool is_tsplib(InstanceFormat format) {
  return format == InstanceFormat::kTsplib ||
         format == InstanceFormat::kTsplibUpper ||
         format == InstanceFormat::kTsplibCoords;
}

// The match is exact, case included, and *format is left as it was when no name fits.
bool format_of_name(const std::string& name, InstanceFormat* format) {
  static const struct {
    const char* name;
    InstanceFormat format;
  } kNames[] = {{"txt", InstanceFormat::kTxt},
                {"tsplib", InstanceFormat::kTsplib},
                {"tsplib-upper", InstanceFormat::kTsplibUpper},
                {"npy", InstanceFormat::kNpy},
                {"tsplib-coords", InstanceFormat::kTsplibCoords}};
  for (const auto& known : kNames) {
    if (name == known.name) {
      *format = known.format;
      return true;
    }
  }
  return false;
}

std::string npy_header(int32_t n) {
  const std::string count = std::to_string(n);
  std::string literal = "{'descr': '<i4', 'fortran_order': False, 'shape': (" +
                        count + ", " + count + "), }";
  // The 1 is for the closing line break. For n = 4 the literal has 59 characters, so this is 70;
  // 58 spaces bring the total to 128, twice the alignment. The outer remainder turns a padding of
  // 64 into none.
  const size_t unpadded = kNpyPreamble + literal.size() + 1;
  literal.append((kNpyAlignment - unpadded % kNpyAlignment) % kNpyAlignment,
                 ' ');
  literal += '\n';
  // The size leaves out the string's own terminating zero, which is no part of the file.
  std::string header(kNpyMagic, sizeof kNpyMagic - 1);
  header += '\0';  // minor version
  // The length counts the padding and the line break, so it is taken after both are added: 118 for
  // n = 4, low byte first.
  header += static_cast<char>(literal.size() & kByteMask);
  header += static_cast<char>(literal.size() >> kBitsPerByte);
  return header + literal;
}

std::string keyword_value_fault(const std::string& what,
                                const std::string& text) {
  const auto control = std::find_if(text.begin(), text.end(), [](char c) {
    // The cast keeps bytes of 0x80 and above, as in UTF-8 text, from counting as negative and so
    // as control characters. Tabs and carriage returns do count.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (control == text.end()) {
    return "";
  }
  return what + " '" + quoted(text) + "' holds " +
         (*control == '\n' ? "a line break" : "a control character") +
         ", which a TSPLIB keyword line cannot";
}

std::string default_tsplib_comment(int32_t n) {
  return "gerador instance, " + cities(n);
}

std::string tsplib_header(InstanceFormat format, int32_t n,
                          const std::string& name, const std::string& comment) {
  const std::string count = std::to_string(n);
  // Name and comment go in as they are; a line break in either would start a new keyword line,
  // which keyword_value_fault() is there to rule out.
  return "NAME: " + name + "\nTYPE: TSP\nCOMMENT: " + comment +
         "\nDIMENSION: " + count +
         "\nEDGE_WEIGHT_TYPE: EXPLICIT\nEDGE_WEIGHT_FORMAT: " +
         (format == InstanceFormat::kTsplib ? "FULL_MATRIX" : "UPPER_ROW") +
         "\nEDGE_WEIGHT_SECTION\n";
}

std::string cities(int64_t n) {
  return std::to_string(n) + (n == 1 ? " city" : " cities");
}

std::string asymmetry_text(int64_t row, int64_t column, int64_t value,
                           int64_t mirror) {
  const std::string r = std::to_string(row);
  const std::string c = std::to_string(column);
  return "the matrix is not symmetric: row " + r + " column " + c + " holds " +
         std::to_string(value) + ", row " + c + " column " + r + " holds " +
         std::to_string(mirror);
}

std::string self_distance_text(int64_t city, int64_t value) {
  return "the distance from city " + std::to_string(city) + " to itself is " +
         std::to_string(value) + ", not 0";
}

// Looks for range and diagonal faults over the whole matrix before symmetry, so a nonzero diagonal
// in row 5 is reported ahead of a mismatch in row 1.
std::string matrix_fault(const int32_t* matrix, int32_t n) {
  const size_t width = static_cast<size_t>(n);
  for (size_t i = 0; i < width; ++i) {
    const int32_t* row = matrix + i * width;
    // An int32 cannot exceed the largest distance, so only the lower bound needs a check. A
    // negative entry on the diagonal is reported here as out of range.
    const int32_t* negative =
        std::find_if(row, row + width, [](int32_t d) { return d < 0; });
    if (negative != row + width) {
      return "row " + std::to_string(i) + " column " +
             std::to_string(negative - row) + ": the distance " +
             std::to_string(*negative) +
             " is out of range: distances are 0 to 2147483647";
    }
    if (row[i] != 0) {
      return self_distance_text(static_cast<int64_t>(i), row[i]);
    }
  }
  // A band of rows against the columns they mirror, a tile at a time, so
  // that both stay in the cache; the first fault is then sought in order.
  constexpr size_t kTile = 64;
  bool differs = false;
  for (size_t first = 0; first < width && !differs; first += kTile) {
    const size_t last = std::min(width, first + kTile);
    for (size_t column = 0; column < last; column += kTile) {
      for (size_t i = first; i < last; ++i) {
        // Stops at the diagonal, so each pair is compared once. For n = 130 the bands start at
        // rows 0, 64 and 128, and the band from 64 is compared with columns 0 to 63, then with
        // those from 64 up to the diagonal.
        for (size_t j = column; j < std::min(i, column + kTile); ++j) {
          differs |= matrix[i * width + j] != matrix[j * width + i];
        }
      }
    }
  }
  // Runs only when a difference is known to exist, and finds the first in row order, which the
  // tiles do not follow.
  for (size_t i = 0; i < width && differs; ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (matrix[i * width + j] != matrix[j * width + i]) {
        return asymmetry_text(static_cast<int64_t>(i), static_cast<int64_t>(j),
                              matrix[i * width + j], matrix[j * width + i]);
      }
    }
  }
  return "";
}

int write_matrix_text(FILE* file, InstanceFormat format, const int32_t* matrix,
                      int32_t n, const std::string& name,
                      const std::string& comment) {
  const size_t width = static_cast<size_t>(n);
  return write_rows_text(
      file, format, n,
      [&](int32_t i) { return matrix + static_cast<size_t>(i) * width; }, name,
      comment);
}

int write_rows_text(FILE* file, InstanceFormat format, int32_t n,
                    const MatrixRow& row_of, const std::string& name,
                    const std::string& comment, const TextWritten& written) {
  PieceWriter out(file, written);
  if (!out.ready()) {
    return ENOMEM;
  }
  const size_t width = static_cast<size_t>(n);
  if (format == InstanceFormat::kNpy) {
    out.text(npy_header(n));
  } else if (format == InstanceFormat::kTxt) {
    const int32_t count[] = {n};
    // The count is followed by a space, not a line break, so the text is a single line: two cities
    // at distance 7 give "2 0 7 7 0 ".
    out.tokens(count, count + 1, false);
  } else {
    out.text(tsplib_header(format, n, name, comment));
  }
  for (size_t i = 0; i < width; ++i) {
    // The row is turned into text or copied before the next is asked for, so row_of may reuse one
    // buffer.
    const int32_t* row = row_of(static_cast<int32_t>(i));
    if (row == nullptr) {
      // What the piece still holds is dropped, while pieces already written stay in the file.
      return ECANCELED;
    }
    if (format == InstanceFormat::kNpy) {
      out.words(row, row + width);
    } else if (format == InstanceFormat::kTsplibUpper) {
      // The last city has nothing above the diagonal, and tokens() must not be given an empty
      // range with a line break. Three cities make lines of two numbers and one.
      if (i + 1 < width) {
        out.tokens(row + i + 1, row + width, true);
      }
    } else {
      out.tokens(row, row + width, format == InstanceFormat::kTsplib);
    }
  }
  if (is_tsplib(format)) {
    out.text("EOF\n");
  }
  // Writes the last piece and also returns any earlier failure, which did not stop the loop above.
  return out.flush();
}

int write_points_text(FILE* file, const std::vector<GridPoint>& points,
                      const std::string& name, const std::string& comment,
                      const TextWritten& written) {
  PieceWriter out(file, written);
  if (!out.ready()) {
    return ENOMEM;
  }
  out.text("NAME: " + name + "\nTYPE: TSP\nCOMMENT: " + comment +
           "\nDIMENSION: " + std::to_string(points.size()) +
           "\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n");
  int32_t number = 0;
  for (const GridPoint& point : points) {
    // Cities are numbered from 1 in the order of the vector: a first point at (30, 40) gives the
    // line "1 30 40".
    const int32_t line[] = {++number, point.x, point.y};
    out.tokens(line, line + 3, true);
  }
  out.text("EOF\n");
  return out.flush();
}

}  // namespace gerador

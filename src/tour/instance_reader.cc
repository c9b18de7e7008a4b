#include "instance_reader.h"

#include <cctype>
#include <limits>
#include <new>
#include <stdexcept>

#include "decimal.h"
#include "matriz.h"
#include "say.h"
#include "text_scanner.h"

namespace gerador {
namespace {

constexpr int64_t kLargestDistance = std::numeric_limits<int32_t>::max();
constexpr int64_t kLargestByte = std::numeric_limits<uint8_t>::max();
// Entries held before the first growth of the triangle: memory beyond it
// is taken only as the file's numbers come, so that a DIMENSION the file
// does not fill costs nothing.
constexpr size_t kFirstReserve = size_t{1} << 24;

enum class Layout { kFull, kUpperRow, kUpperDiagRow, kLowerDiagRow };

// Where (i, j), i < j, stands in the triangle of n cities.
uint64_t pair_index(int32_t n, int32_t i, int32_t j) {
  const uint64_t row = static_cast<uint64_t>(i);
  return row * (2 * static_cast<uint64_t>(n) - row - 1) / 2 +
         static_cast<uint64_t>(j - i - 1);
}

// The triangle, filled in its own order, in bytes until a distance needs
// more.
class TriangleStore {
 public:
  explicit TriangleStore(InstanceData* instance) : instance_(instance) {}

  void reserve(uint64_t entries) {
    instance_->bytes.reserve(
        static_cast<size_t>(std::min<uint64_t>(entries, kFirstReserve)));
  }
  void append(int64_t value) {
    widen_for(value);
    if (!instance_->wide) {
      instance_->bytes.push_back(static_cast<uint8_t>(value));
    } else {
      instance_->words.push_back(static_cast<int32_t>(value));
    }
  }
  // Turns a triangle filled below the diagonal, row by row, (1,0), (2,0),
  // (2,1), ..., into the triangle above it.
  void transpose_lower() {
    if (instance_->wide) {
      instance_->words = transposed(instance_->words);
    } else {
      instance_->bytes = transposed(instance_->bytes);
    }
  }
  int64_t get(uint64_t index) const {
    return !instance_->wide ? instance_->bytes[index] : instance_->words[index];
  }

 private:
  void widen_for(int64_t value) {
    if (value > kLargestByte && !instance_->wide) {
      instance_->words.reserve(instance_->bytes.capacity());
      instance_->words.assign(instance_->bytes.begin(), instance_->bytes.end());
      instance_->bytes.clear();
      instance_->bytes.shrink_to_fit();
      instance_->wide = true;
    }
  }

  template <typename Entry>
  std::vector<Entry> transposed(const std::vector<Entry>& lower) const {
    const int32_t n = instance_->n;
    std::vector<Entry> upper(lower.size());
    size_t next = 0;
    for (int32_t i = 1; i < n; ++i) {
      for (int32_t j = 0; j < i; ++j) {
        upper[pair_index(n, j, i)] = lower[next++];
      }
    }
    return upper;
  }

  InstanceData* instance_;
};

class MatrixReader {
 public:
  MatrixReader(TextScanner* in, InstanceData* instance, bool tsplib)
      : in_(in), instance_(instance), store_(instance), tsplib_(tsplib) {}

  bool read(Layout layout, std::string* error) {
    const int32_t n = instance_->n;
    const uint64_t pairs = pair_count(n);
    const uint64_t diagonal = layout == Layout::kUpperRow ? 0 : uint64_t(n);
    wanted_ =
        layout == Layout::kFull ? uint64_t(n) * uint64_t(n) : pairs + diagonal;
    store_.reserve(pairs);
    int64_t value = 0;
    for (int32_t i = 0; i < n; ++i) {
      int32_t from = 0;
      int32_t to = n;
      if (layout == Layout::kUpperRow) {
        from = i + 1;
      } else if (layout == Layout::kUpperDiagRow) {
        from = i;
      } else if (layout == Layout::kLowerDiagRow) {
        to = i + 1;
      }
      for (int32_t j = from; j < to; ++j) {
        if (!next(&value, error)) {
          return false;
        }
        if (j == i) {
          continue;
        }
        if (layout == Layout::kLowerDiagRow || j > i) {
          store_.append(value);
        } else if (store_.get(pair_index(n, j, i)) != value) {
          const int32_t first = instance_->first_city;
          *error = at_line(line_) + "the matrix is not symmetric: row " +
                   std::to_string(i + first) + " column " +
                   std::to_string(j + first) + " holds " +
                   std::to_string(value) + ", row " +
                   std::to_string(j + first) + " column " +
                   std::to_string(i + first) + " holds " +
                   std::to_string(store_.get(pair_index(n, j, i)));
          return false;
        }
      }
    }
    if (layout == Layout::kLowerDiagRow) {
      store_.transpose_lower();
    }
    return true;
  }

 private:
  bool next(int64_t* value, std::string* error) {
    // Nine digits are below the largest distance.
    if (in_->small_number(value)) {
      line_ = in_->line_number();
      ++read_;
      return true;
    }
    const bool more = in_->skip_blanks();
    line_ = in_->line_number();
    if (!more) {
      *error = in_->failed() ? in_->failure()
                             : "the file ends after " + std::to_string(read_) +
                                   " of the matrix's " +
                                   std::to_string(wanted_) + " numbers";
      return false;
    }
    switch (in_->number(value)) {
      case TextScanner::Number::kRead:
        break;
      case TextScanner::Number::kTooLarge:
        *error = at_line(line_) + quoted(in_->token()) +
                 " is too large for a distance";
        return false;
      case TextScanner::Number::kTooLong:
        *error = at_line(line_) + "'" + quoted(in_->token()) +
                 "' is too long for a distance";
        return false;
      case TextScanner::Number::kNotANumber: {
        const std::string& token = in_->token();
        *error = at_line(line_) +
                 (tsplib_ && std::isalpha(static_cast<unsigned char>(token[0]))
                      ? quoted(token) + " ends the matrix after " +
                            std::to_string(read_) + " of its " +
                            std::to_string(wanted_) + " numbers"
                      : "'" + quoted(token) + "' is not a distance");
        return false;
      }
    }
    if (*value < 0 || *value > kLargestDistance) {
      *error = at_line(line_) + "the distance " + std::to_string(*value) +
               " is out of range: distances are 0 to 2147483647";
      return false;
    }
    ++read_;
    return true;
  }

  TextScanner* in_;
  InstanceData* instance_;
  TriangleStore store_;
  bool tsplib_;
  uint64_t wanted_ = 0;
  uint64_t read_ = 0;
  int64_t line_ = 0;
};

bool read_count(const std::string& text, int64_t line, const char* what,
                int32_t* n, std::string* error) {
  uint64_t count = 0;
  if (!read_decimal(text, kLargestCount, &count)) {
    *error = at_line(line) + what + quoted(text) +
             " is not a count of cities up to 2147483647";
    return false;
  }
  *n = static_cast<int32_t>(count);
  return true;
}

// The TSPLIB keywords up to EDGE_WEIGHT_SECTION, read whatever their case,
// as solvers read them.
bool read_tsplib_header(TextScanner* in, InstanceData* instance, Layout* layout,
                        std::string* error) {
  KeywordLines given;
  std::string key;
  std::string value;
  int64_t line = 0;
  for (;;) {
    if (!in->keyword("EDGE_WEIGHT_SECTION", &key, &value, &line, error) ||
        !given.first_time(key, line, error)) {
      return false;
    }
    const std::string word = upper_case(value);
    if (key == "TYPE") {
      if (word != "TSP") {
        *error = at_line(line) + "TYPE " + quoted(value) +
                 ": only symmetric instances, TYPE TSP, are read";
        return false;
      }
    } else if (key == "DIMENSION") {
      if (!read_count(value, line, "DIMENSION ", &instance->n, error)) {
        return false;
      }
      if (instance->n == 0) {
        *error = at_line(line) + "DIMENSION 0: an instance needs a city";
        return false;
      }
    } else if (key == "EDGE_WEIGHT_TYPE") {
      if (word != "EXPLICIT") {
        *error = at_line(line) + "EDGE_WEIGHT_TYPE " + quoted(value) +
                 " is not read: only EXPLICIT distances are";
        return false;
      }
    } else if (key == "EDGE_WEIGHT_FORMAT") {
      if (word == "FULL_MATRIX") {
        *layout = Layout::kFull;
      } else if (word == "UPPER_ROW") {
        *layout = Layout::kUpperRow;
      } else if (word == "UPPER_DIAG_ROW") {
        *layout = Layout::kUpperDiagRow;
      } else if (word == "LOWER_DIAG_ROW") {
        *layout = Layout::kLowerDiagRow;
      } else {
        *error = at_line(line) + "EDGE_WEIGHT_FORMAT " + quoted(value) +
                 " is not read: FULL_MATRIX, UPPER_ROW, UPPER_DIAG_ROW and "
                 "LOWER_DIAG_ROW are";
        return false;
      }
    } else if (key == "EDGE_WEIGHT_SECTION") {
      const char* missing =
          !given.has("DIMENSION")            ? "DIMENSION"
          : !given.has("EDGE_WEIGHT_TYPE")   ? "EDGE_WEIGHT_TYPE: EXPLICIT"
          : !given.has("EDGE_WEIGHT_FORMAT") ? "EDGE_WEIGHT_FORMAT"
                                             : nullptr;
      if (missing != nullptr) {
        *error = at_line(line) + "EDGE_WEIGHT_SECTION comes without " + missing;
        return false;
      }
      return true;
    } else if (key == "EOF" || key.find("_SECTION") != std::string::npos) {
      *error =
          at_line(line) + quoted(key) + " comes before any EDGE_WEIGHT_SECTION";
      return false;
    }
  }
}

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
  if (tsplib && (key == "EOF" || key.find("_SECTION") != std::string::npos)) {
    return true;
  }
  *error = at_line(line) + "'" + quoted(word) + "' follows the whole matrix";
  return false;
}

}  // namespace

bool read_instance(const std::string& path, InstanceData* instance,
                   std::string* error) {
  TextScanner in;
  if (!in.open(path, error)) {
    return false;
  }
  if (!in.skip_blanks()) {
    *error = in.failed() ? in.failure() : "the file is empty";
    return false;
  }
  // A TSPLIB file starts with a keyword; anything else is read as the
  // count of a txt instance, and refused as that.
  const bool tsplib = std::isalpha(in.peek());
  Layout layout = Layout::kFull;
  instance->first_city = tsplib ? 1 : 0;
  if (tsplib) {
    if (!read_tsplib_header(&in, instance, &layout, error)) {
      return false;
    }
  } else {
    const int64_t line = in.line_number();
    std::string count;
    in.word(&count);
    if (!read_count(count, line, "the count ", &instance->n, error)) {
      return false;
    }
  }
  try {
    MatrixReader matrix(&in, instance, tsplib);
    if (!matrix.read(layout, error)) {
      return false;
    }
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for " + std::to_string(instance->n) + " cities";
    return false;
  } catch (const std::length_error&) {
    *error = "not enough memory for " + std::to_string(instance->n) + " cities";
    return false;
  }
  return check_rest(&in, tsplib, error);
}

}  // namespace gerador

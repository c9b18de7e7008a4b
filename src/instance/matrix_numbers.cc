/*
 * Supplies the numbers of a matrix as checked int32 distances from text, city coordinates or array
 * bytes, behind one interface. A caller makes a source through one of the factory functions at the
 * end, then draws numbers with take() in runs of whatever length it likes. Each source remembers
 * how far it has got, so numbers come strictly in order and cannot be drawn twice. A take() that
 * fails may have filled part of its output and does not rewind. Only the text source keeps line
 * numbers, which where() looks up and forget_before() trims.
 */
#include "matrix_numbers.h"

#include <algorithm>
#include <cctype>

#include "say.h"

namespace gerador {
namespace {

class TextNumbers : public Numbers {
 public:
  TextNumbers(TextScanner* in, bool tsplib, uint64_t wanted)
      : in_(in), tsplib_(tsplib), wanted_(wanted) {
    // The first entry keeps lines_ from being empty, which where() needs. If the first number
    // stands on a later line, take() adds a second entry with index 0, and the lookup prefers that
    // later one.
    lines_.push_back({0, in->line_number()});
  }

  bool take(int32_t* out, int64_t count, std::string* error) override {
    int64_t taken = 0;
    while (taken < count) {
      // The fast path takes as many numbers as it can at once. Where it stops short, next() takes
      // a single number or names the fault, and the loop returns to the fast path.
      taken += in_->small_numbers(out + taken, count - taken);
      if (taken == count) {
        break;
      }
      int64_t value = 0;
      if (!next(&value, read_ + static_cast<uint64_t>(taken), error)) {
        return false;
      }
      // A new line is noticed only after next(), so the lines that where() gives depend on
      // small_numbers() stopping before a number that stands on another line.
      if (lines_.back().line != in_->line_number()) {
        lines_.push_back(
            {read_ + static_cast<uint64_t>(taken), in_->line_number()});
      }
      out[taken++] = static_cast<int32_t>(value);
    }
    // Counted only once the whole run is in; until then read_ + taken is the index of the number
    // at hand.
    read_ += static_cast<uint64_t>(count);
    return true;
  }

  std::string where(uint64_t index) const override {
    auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                  [](uint64_t wanted, const LineStart& start) {
                                    return wanted < start.index;
                                  });
    return at_line((after - 1)->line);
  }

  void forget_before(uint64_t index) override {
    auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                  [](uint64_t wanted, const LineStart& start) {
                                    return wanted < start.index;
                                  });
    // Keeps the entry that covers index, though its line may start earlier: with starts 0, 3 and
    // 6, forgetting before 4 drops only start 0. At least one entry therefore remains.
    lines_.erase(lines_.begin(), after - 1);
  }

 private:
  // The careful path: any token, its faults named. Nine digits are below
  // the largest distance, and small_number reads up to nine.
  bool next(int64_t* value, uint64_t read, std::string* error) {
    if (in_->small_number(value)) {
      return true;
    }
    // Blanks may include line breaks, so they are skipped before the line number is taken; the
    // message then names the token's line, not the one before it.
    const bool more = in_->skip_blanks();
    const std::string at = at_line(in_->line_number());
    if (!more) {
      *error = in_->failed() ? in_->failure()
                             : "the file ends after " + std::to_string(read) +
                                   " of the matrix's " +
                                   std::to_string(wanted_) + " numbers";
      return false;
    }
    switch (in_->number(value)) {
      case TextScanner::Number::kRead:
        break;
      case TextScanner::Number::kTooLarge:
        *error = at + quoted(in_->token()) + " is too large for a distance";
        return false;
      case TextScanner::Number::kTooLong:
        *error =
            at + "'" + quoted(in_->token()) + "' is too long for a distance";
        return false;
      case TextScanner::Number::kNotANumber: {
        // In a TSPLIB file a word here, such as EOF or another keyword, means that the matrix is
        // short, so the message gives the count read. The cast is needed because isalpha is
        // undefined for a negative char.
        const std::string& token = in_->token();
        *error =
            at + (tsplib_ && std::isalpha(static_cast<unsigned char>(token[0]))
                      ? quoted(token) + " ends the matrix after " +
                            std::to_string(read) + " of its " +
                            std::to_string(wanted_) + " numbers"
                      : "'" + quoted(token) + "' is not a distance");
        return false;
      }
    }
    if (*value < 0 || *value > kLargestDistance) {
      *error = at + "the distance " + std::to_string(*value) +
               " is out of range: distances are 0 to 2147483647";
      return false;
    }
    return true;
  }

  // The line of the numbers from index on, up to the next start.
  struct LineStart {
    uint64_t index;
    int64_t line;
  };

  TextScanner* in_;
  bool tsplib_;
  uint64_t wanted_;
  uint64_t read_ = 0;
  // In ascending order of index; grows by an entry a line until forget_before() trims it.
  std::vector<LineStart> lines_;
};

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Whether any of the values is below 0: the sign bits of all of them at
// once, which the compiler takes many at a time.
bool any_negative(const int32_t* values, int64_t count) {
  uint32_t signs = 0;
  for (int64_t k = 0; k < count; ++k) {
    signs |= static_cast<uint32_t>(values[k]);
  }
  // A negative int32 has its top bit set, and OR keeps that bit whatever the other values are.
  return (signs >> 31) != 0;
}

// Walks the pairs above the diagonal, computing each distance as it is asked for. For n cities
// there are n(n-1)/2 pairs, and callers must not ask for more: the walk has no end check of its
// own.
class CoordinateNumbers : public Numbers {
 public:
  CoordinateNumbers(const std::vector<Point>& points, CoordinateMetric metric)
      : points_(points), metric_(metric) {}

  bool take(int32_t* out, int64_t count, std::string* error) override {
    const int32_t n = static_cast<int32_t>(points_.size());
    for (int64_t k = 0; k < count; ++k) {
      // j_ moves before use, so the start (0, 0) gives (0, 1) first. With 3 cities, (0, 2) is
      // followed by j_ = 3, which turns into (1, 2).
      if (++j_ == n) {
        ++i_;
        j_ = i_ + 1;
      }
      const int64_t distance = coordinate_distance(metric_, points_[size_t(i_)],
                                                   points_[size_t(j_)]);
      // Cities are named from 1, as TSPLIB numbers them. For kTooFar the message leaves the value
      // out.
      if (distance > kLargestDistance) {
        *error = "the distance between cities " + std::to_string(i_ + 1) +
                 " and " + std::to_string(j_ + 1) +
                 (distance == kTooFar ? "" : ", " + std::to_string(distance)) +
                 ", is out of range: distances are 0 to 2147483647";
        return false;
      }
      out[k] = static_cast<int32_t>(distance);
    }
    return true;
  }
  std::string where(uint64_t) const override { return ""; }
  void forget_before(uint64_t) override {}

 private:
  const std::vector<Point>& points_;
  CoordinateMetric metric_;
  int32_t i_ = 0;
  int32_t j_ = 0;  // the last pair taken was (i_, j_)
};

class NpyNumbers : public Numbers {
 public:
  NpyNumbers(TextScanner* in, NpyType type, int32_t n)
      : in_(in), type_(type), n_(n) {}

  bool take(int32_t* out, int64_t count, std::string* error) override {
    // NumPy's own int32, as gerador-batch writes it, is read straight to
    // its place, where only a negative distance is out of range; other
    // types are read, then turned into int32.
    const bool as_is = type_.bytes == 4 && type_.is_signed &&
                       type_.big_endian != kLittleEndian;
    const size_t bytes =
        static_cast<size_t>(count) * static_cast<size_t>(type_.bytes);
    raw_.resize(as_is ? 0 : bytes);
    char* const to = as_is ? reinterpret_cast<char*>(out) : raw_.data();
    if (!in_->bytes(to, bytes)) {
      *error =
          in_->failed() ? in_->failure() : "the file ends inside its array";
      return false;
    }
    // If a value is negative, the run goes through the loop below, which finds the first one for
    // the message. There `to` is out itself, and each element is decoded before its place is
    // written.
    if (as_is && !any_negative(out, count)) {
      read_ += static_cast<uint64_t>(count);
      return true;
    }
    const auto* byte = reinterpret_cast<const unsigned char*>(to);
    for (int64_t k = 0; k < count; ++k, byte += type_.bytes) {
      const int64_t value = value_at(byte);
      // An unsigned 8-byte element of 2^63 or more shows up here as negative and is refused too;
      // the message casts it back to print the number in the file.
      if (value < 0 || value > kLargestDistance) {
        // The index runs over the whole array, not this run: with n = 4, index 9 is row 2 column
        // 1, both from 0.
        const uint64_t index = read_ + static_cast<uint64_t>(k);
        const uint64_t n = static_cast<uint64_t>(n_);
        *error =
            "row " + std::to_string(index / n) + " column " +
            std::to_string(index % n) + ": the distance " +
            (type_.is_signed ? std::to_string(value)
                             : std::to_string(static_cast<uint64_t>(value))) +
            " is out of range: distances are 0 to 2147483647";
        return false;
      }
      out[k] = static_cast<int32_t>(value);
    }
    read_ += static_cast<uint64_t>(count);
    return true;
  }

  std::string where(uint64_t) const override { return ""; }
  void forget_before(uint64_t) override {}

 private:
  int64_t value_at(const unsigned char* byte) const {
    uint64_t bits = 0;
    for (int k = 0; k < type_.bytes; ++k) {
      // Gives each byte its weight whatever the machine's order: big-endian bytes 1, 2 become 1 *
      // 256 + 2 = 258.
      const int place = type_.big_endian ? type_.bytes - 1 - k : k;
      bits |= static_cast<uint64_t>(byte[k]) << (8 * place);
    }
    // The bits above the element's own: 56 for one byte, so that 0xff is moved to the top and back
    // down to give -1.
    const int unused = 64 - 8 * type_.bytes;
    if (type_.is_signed && unused != 0) {
      // Sign-extends by the arithmetic shift of a signed value.
      return static_cast<int64_t>(bits << unused) >> unused;
    }
    return static_cast<int64_t>(bits);
  }

  TextScanner* in_;
  NpyType type_;
  int32_t n_;
  uint64_t read_ = 0;
  std::vector<char> raw_;
};

}  // namespace

std::unique_ptr<Numbers> text_numbers(TextScanner* in, bool tsplib,
                                      uint64_t wanted) {
  return std::make_unique<TextNumbers>(in, tsplib, wanted);
}

std::unique_ptr<Numbers> coordinate_numbers(const std::vector<Point>& points,
                                            CoordinateMetric metric) {
  return std::make_unique<CoordinateNumbers>(points, metric);
}

std::unique_ptr<Numbers> npy_numbers(TextScanner* in, NpyType type, int32_t n) {
  return std::make_unique<NpyNumbers>(in, type, n);
}

}  // namespace gerador

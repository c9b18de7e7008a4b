#include "text_scanner.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decimal.h"
#include "input_file.h"
#include "machine.h"
#include "matriz.h"
#include "say.h"

namespace gerador {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr size_t kDirectReadBytes = size_t{4} << 10;

std::string trimmed(const std::string& text) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && is_blank(static_cast<unsigned char>(text[first]))) {
    ++first;
  }
  while (end > first && is_blank(static_cast<unsigned char>(text[end - 1]))) {
    --end;
  }
  return text.substr(first, end - first);
}

}  // namespace

std::string at_line(int64_t line) {
  return "line " + std::to_string(line) + ": ";
}

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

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

bool KeywordLines::accept(const std::string& written, const std::string& value,
                          int64_t line, std::string* error) {
  const std::string key = upper_case(written);
  // TSPLIB's keywords and sections, all of its problem and tour files.
  static const char* const kKeywords[] = {"NAME",
                                          "TYPE",
                                          "COMMENT",
                                          "DIMENSION",
                                          "CAPACITY",
                                          "EDGE_WEIGHT_TYPE",
                                          "EDGE_WEIGHT_FORMAT",
                                          "EDGE_DATA_FORMAT",
                                          "NODE_COORD_TYPE",
                                          "DISPLAY_DATA_TYPE",
                                          "EOF",
                                          "NODE_COORD_SECTION",
                                          "DEPOT_SECTION",
                                          "DEMAND_SECTION",
                                          "EDGE_DATA_SECTION",
                                          "FIXED_EDGES_SECTION",
                                          "DISPLAY_DATA_SECTION",
                                          "TOUR_SECTION",
                                          "EDGE_WEIGHT_SECTION"};
  if (std::find(std::begin(kKeywords), std::end(kKeywords), key) ==
      std::end(kKeywords)) {
    *error =
        at_line(line) + "'" + quoted(written) + "' is not a TSPLIB keyword";
    return false;
  }
  if (key.find("_SECTION") != std::string::npos && !value.empty()) {
    *error = at_line(line) + "'" + quoted(value) + "' follows " + key +
             " on its line, where its data start on the next";
    return false;
  }
  if (key == "COMMENT") {
    return true;
  }
  const auto earlier = lines_.emplace(key, line);
  if (!earlier.second) {
    *error = at_line(line) + quoted(key) + " is given again (first on line " +
             std::to_string(earlier.first->second) + ")";
    return false;
  }
  return true;
}

TextScanner::~TextScanner() {
  if (owned_) {
    std::fclose(file_);
  }
}

bool TextScanner::open(const std::string& path, std::string* error) {
  file_ = open_input(path, error, &failure_cause_);
  if (file_ == nullptr) {
    return false;
  }
  owned_ = file_ != stdin;
  // Standard input may start anywhere in its file: its size says nothing.
  file_size_ = owned_ ? regular_file_size(file_) : -1;
  path_ = path;
  buffer_.reset(new char[kPieceBytes]);
  next_ = end_ = buffer_.get();
  return true;
}

bool TextScanner::refill() {
  if (failed_ || file_ == nullptr) {
    return false;
  }
  const size_t got = std::fread(buffer_.get(), 1, kPieceBytes, file_);
  next_ = buffer_.get();
  end_ = next_ + got;
  bytes_read_ += static_cast<int64_t>(got);
  if (got == 0 && std::ferror(file_)) {
    failed_ = true;
    failure_cause_ = last_error();
  }
  return got > 0;
}

bool TextScanner::skip_blanks() {
  for (;;) {
    const int c = peek();
    if (c == EOF) {
      return false;
    }
    if (c == '\n') {
      ++line_;
    } else if (!is_blank(c)) {
      return true;
    }
    ++next_;
  }
}

bool TextScanner::line(std::string* text) {
  text->clear();
  if (peek() == EOF) {
    return false;
  }
  for (int c = peek(); c != EOF && c != '\n'; c = peek()) {
    if (text->size() == kLongestLine) {
      return false;
    }
    text->push_back(static_cast<char>(c));
    ++next_;
  }
  if (peek() == '\n') {
    ++next_;
    ++line_;
  }
  return true;
}

bool TextScanner::keyword(const char* awaited, std::string* key,
                          std::string* value, int64_t* line,
                          std::string* error) {
  if (!skip_blanks()) {
    *error = std::string("the file ends before ") + awaited;
    return false;
  }
  *line = line_;
  std::string text;
  if (!this->line(&text)) {
    *error = at_line(*line) + "the line is too long for a TSPLIB keyword";
    return false;
  }
  const size_t key_end = text.find_first_of(": \t\r\v\f");
  *key = text.substr(0, key_end);
  std::string rest =
      key_end == std::string::npos ? "" : trimmed(text.substr(key_end));
  if (!rest.empty() && rest[0] == ':') {
    rest = trimmed(rest.substr(1));
  }
  *value = rest;
  return true;
}

std::string TextScanner::failure() const {
  return read_failure_text(path_, failure_cause_);
}

bool TextScanner::word(std::string* text) {
  text->clear();
  for (int c = peek(); !ends_token(c); c = peek()) {
    if (text->size() == kLongestWord) {
      return false;
    }
    text->push_back(static_cast<char>(c));
    ++next_;
  }
  return true;
}

namespace {

// Multipliers of a token's first three digits by its length, 1 to 3.
constexpr uint32_t kFirstDigitPlace[4] = {0, 1, 10, 100};
constexpr uint32_t kSecondDigitPlace[4] = {0, 0, 1, 10};
constexpr uint32_t kThirdDigitPlace[4] = {0, 0, 0, 1};
constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
// The bytes looked at together, and the most read past where they start:
// the third digit of a token that starts at their last byte.
constexpr ptrdiff_t kChunkBytes = 16;
constexpr ptrdiff_t kChunkReach = kChunkBytes + 2;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the bytes of a word are taken in little-endian order");

// The value of the token of `length` digits, 1 to 3, at token; the bytes
// after a short one are read, and multiplied by 0.
inline int32_t small_value(const char* token, int length) {
  const auto digit = [token](int k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(token[k])) - '0';
  };
  return static_cast<int32_t>(digit(0) * kFirstDigitPlace[length] +
                              digit(1) * kSecondDigitPlace[length] +
                              digit(2) * kThirdDigitPlace[length]);
}

// After the blanks at *at, one number of 1 to 3 digits ended by a blank
// that is not a line break, to *value, looked at eight bytes at once.
// Returns false, having taken the blanks, for any other token and where
// fewer than eight bytes are left before end.
inline bool one_small_number(const char** at, const char* end, int32_t* value) {
  const char* next = *at;
  while (next != end && is_blank(static_cast<unsigned char>(*next))) {
    ++next;
  }
  *at = next;
  if (end - next < 8) {
    return false;
  }
  uint64_t word;
  std::memcpy(&word, next, sizeof word);
  // Each byte less '0' is below 10 for a digit. Adding 0x76 sets a byte's
  // top bit when it is 10 or more; a carry out of a byte that is not a
  // digit can only spoil the bytes after the first such, never before.
  const uint64_t less_zero = word ^ (kEveryByte * '0');
  const uint64_t not_digit =
      ((less_zero + kEveryByte * 0x76) | less_zero) & (kEveryByte * 0x80);
  if (not_digit == 0) {
    return false;
  }
  const int length = __builtin_ctzll(not_digit) / 8;
  const int after = static_cast<unsigned char>(next[length]);
  if (length == 0 || length > 3 || !is_blank(after)) {
    return false;
  }
  *value = small_value(next, length);
  *at = next + length + 1;
  return true;
}

}  // namespace

int64_t TextScanner::small_numbers(int32_t* out, int64_t count) {
  const char* at = next_;
  int64_t taken = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time. Their digits and spaces are masks of bits,
  // whose runs of digits are the tokens: those of 1 to 3 digits that a
  // space ends are taken, up to the first byte that is neither, or the
  // first longer token. `at` is never inside a token, so one starts at its
  // first digit. Each byte's digit, plus ten times the digit before it and
  // a hundred times the one before that, where they are of its token, is
  // the value of the token that ends there.
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i none = _mm_setzero_si128();
  const __m128i ten = _mm_set1_epi16(10);
  const __m128i hundred = _mm_set1_epi16(100);
  alignas(16) uint16_t value_ending_at[kChunkBytes];
  while (taken < count && end_ - at >= kChunkReach) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i less_zero = _mm_sub_epi8(chunk, zero);
    const __m128i is_digit =
        _mm_cmpeq_epi8(_mm_min_epu8(less_zero, nine), less_zero);
    const uint32_t digits = static_cast<uint32_t>(_mm_movemask_epi8(is_digit));
    const uint32_t spaces =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, space)));
    const uint32_t stops =
        (~(digits | spaces) & 0xffff) |
        (digits & (digits >> 1) & (digits >> 2) & (digits >> 3));
    const uint32_t usable =
        stops == 0 ? 0xffff : (1u << __builtin_ctz(stops)) - 1;
    uint32_t ends = digits & ~(digits >> 1) & (usable >> 1);
    if (ends == 0) {
      if (!one_small_number(&at, end_, out + taken)) {
        break;
      }
      ++taken;
      continue;
    }
    const __m128i units = _mm_and_si128(less_zero, is_digit);
    const __m128i tens = _mm_slli_si128(units, 1);
    const __m128i hundreds =
        _mm_and_si128(_mm_slli_si128(units, 2), _mm_slli_si128(is_digit, 1));
    const auto values = [&](__m128i (*half)(__m128i, __m128i)) {
      return _mm_add_epi16(
          _mm_add_epi16(half(units, none),
                        _mm_mullo_epi16(half(tens, none), ten)),
          _mm_mullo_epi16(half(hundreds, none), hundred));
    };
    _mm_store_si128(reinterpret_cast<__m128i*>(value_ending_at),
                    values(_mm_unpacklo_epi8));
    _mm_store_si128(reinterpret_cast<__m128i*>(value_ending_at + 8),
                    values(_mm_unpackhi_epi8));
    int last = 0;
    while (ends != 0 && taken < count) {
      last = __builtin_ctz(ends);
      out[taken++] = value_ending_at[last];
      ends &= ends - 1;
    }
    at += last + 1;
  }
#endif
  while (taken < count && one_small_number(&at, end_, out + taken)) {
    ++taken;
  }
  next_ = at;
  return taken;
}

bool TextScanner::starts_with(const char* bytes, size_t length) {
  if (peek() == EOF) {
    return false;
  }
  return static_cast<size_t>(end_ - next_) >= length &&
         std::memcmp(next_, bytes, length) == 0;
}

bool TextScanner::bytes(char* out, size_t length) {
  while (length != 0) {
    if (next_ == end_) {
      if (!failed_ && length >= kDirectReadBytes && file_ != nullptr) {
        // A large read goes straight to its place, not through the piece.
        const size_t got = std::fread(out, 1, length, file_);
        bytes_read_ += static_cast<int64_t>(got);
        if (got != length && std::ferror(file_)) {
          failed_ = true;
          failure_cause_ = last_error();
        }
        return got == length;
      }
      if (!refill()) {
        return false;
      }
    }
    const size_t held = std::min(length, static_cast<size_t>(end_ - next_));
    std::memcpy(out, next_, held);
    next_ += held;
    out += held;
    length -= held;
  }
  return true;
}

int64_t TextScanner::bytes_left() const {
  return file_size_ < 0 ? -1 : file_size_ - bytes_read_ + (end_ - next_);
}

TextScanner::Number TextScanner::number(int64_t* value) {
  token_.clear();
  if (!skip_blanks()) {
    return Number::kNotANumber;
  }
  // The common case, a short unsigned number wholly in the piece, is read
  // straight from it.
  const char* at = next_;
  uint64_t magnitude = 0;
  while (at != end_ && *at >= '0' && *at <= '9' && at - next_ < 18) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*at - '0');
    ++at;
  }
  if (at != next_ && at != end_ &&
      ends_token(static_cast<unsigned char>(*at))) {
    next_ = at;
    *value = static_cast<int64_t>(magnitude);
    return Number::kRead;
  }
  if (!word(&token_)) {
    return Number::kTooLong;
  }
  // Digits, after a minus sign for a negative number; a plus sign or a
  // negative zero is not how a number is written in these files.
  const bool negative = !token_.empty() && token_[0] == '-';
  size_t k = negative ? 1 : 0;
  if (k == token_.size() ||
      (negative && token_.find_first_not_of('0', 1) == std::string::npos)) {
    return Number::kNotANumber;
  }
  magnitude = 0;
  bool too_large = false;
  for (; k < token_.size(); ++k) {
    const char c = token_[k];
    if (c < '0' || c > '9') {
      return Number::kNotANumber;
    }
    if (magnitude > static_cast<uint64_t>(kLargestNumber) / 10) {
      too_large = true;
    } else {
      magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  if (too_large || magnitude > static_cast<uint64_t>(kLargestNumber)) {
    return Number::kTooLarge;
  }
  *value = negative ? -static_cast<int64_t>(magnitude)
                    : static_cast<int64_t>(magnitude);
  return Number::kRead;
}

}  // namespace gerador

#include "count.h"

#include <cctype>
#include <limits>

namespace gerador {

namespace {

constexpr int kDecimalBase = 10;
constexpr int64_t kLargestCount = std::numeric_limits<int32_t>::max();

}  // namespace

bool read_count(FILE* in, int32_t* n) {
  int c = std::getc(in);
  while (c != EOF && std::isspace(c) != 0) {
    c = std::getc(in);
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(in);
  }
  if (c == EOF || std::isdigit(c) == 0) {
    return false;
  }
  // Every digit is consumed, as "%d" would, even once the value is too large
  // to keep; only the verdict changes.
  int64_t value = 0;
  for (; c != EOF && std::isdigit(c) != 0; c = std::getc(in)) {
    if (value <= kLargestCount) {
      value = value * kDecimalBase + (c - '0');
    }
  }
  if (c != EOF) {
    std::ungetc(c, in);
  }
  if (value > kLargestCount || (negative && value != 0)) {
    return false;
  }
  *n = static_cast<int32_t>(value);
  return true;
}

}  // namespace gerador

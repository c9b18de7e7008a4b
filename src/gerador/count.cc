#include "count.h"

#include <cctype>

#include "decimal.h"
#include "matriz.h"

namespace gerador {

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
  uint64_t value = 0;
  for (; c != EOF && std::isdigit(c) != 0; c = std::getc(in)) {
    append_digit(&value, c - '0', kLargestCount);
  }
  if (c != EOF) {
    std::ungetc(c, in);
  }
  if (value > uint64_t{kLargestCount} || (negative && value != 0)) {
    return false;
  }
  *n = static_cast<int32_t>(value);
  return true;
}

}  // namespace gerador

#include "decimal.h"

namespace gerador {

bool read_decimal(const std::string& text, uint64_t largest, uint64_t* value) {
  if (text.empty()) {
    return false;
  }
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    append_digit(&number, c - '0', largest);
  }
  if (number > largest) {
    return false;
  }
  *value = number;
  return true;
}

}  // namespace gerador

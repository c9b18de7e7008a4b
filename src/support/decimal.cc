/*
 * Reads typed numbers strictly, refusing the whole text for one stray character. read_decimal does
 * the digit checks for the other two readers.
 */
#include "decimal.h"

#include <charconv>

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
    // Past largest the number stops growing, so it cannot wrap: with largest 50, "999" goes 9, 99,
    // 99 and is refused after the loop.
    append_digit(&number, c - '0', largest);
  }
  if (number > largest) {
    return false;
  }
  *value = number;
  return true;
}

bool read_seconds(const std::string& text, double* seconds) {
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string part =
      point == std::string::npos ? "" : text.substr(point + 1);
  uint64_t ignored = 0;
  // Only checks the form, since from_chars alone would also take "1e5" or "inf". "5." and ".5"
  // pass; "." and "1.2.3" do not.
  const bool digits =
      (whole.empty() || read_decimal(whole, kLargestReadable, &ignored)) &&
      (part.empty() || read_decimal(part, kLargestReadable, &ignored)) &&
      !(whole.empty() && part.empty());
  if (!digits) {
    return false;
  }
  // from_chars, which no locale changes: strtod would read "0.5" as 0
  // where the process was given one whose point is a comma.
  double value = 0;
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (read.ec != std::errc() || !(value > 0) || value > kLongestSeconds) {
    return false;
  }
  *seconds = value;
  return true;
}

// *part may already be overwritten when this returns false, as with "3/2", so use the outputs only
// on success.
bool read_part(const std::string& text, uint64_t largest, uint64_t* part,
               uint64_t* parts) {
  const size_t slash = text.find('/');
  return slash != std::string::npos &&
         read_decimal(text.substr(0, slash), largest, part) &&
         read_decimal(text.substr(slash + 1), largest, parts) && *part > 0 &&
         *part <= *parts;
}

}  // namespace gerador

// Decimal numbers as a user types them, read without ever wrapping around.
#ifndef GERADOR_DECIMAL_H_
#define GERADOR_DECIMAL_H_

#include <cstdint>
#include <string>

namespace gerador {

constexpr int kDecimalBase = 10;

// The largest `largest` that the readers below take: past it a number could
// wrap around before it is seen to be too large.
constexpr uint64_t kLargestReadable = UINT64_MAX / kDecimalBase - kDecimalBase;

// Takes one more digit (0 to 9) after *value. Once *value is above largest
// it stays above it, however many digits follow.
inline void append_digit(uint64_t* value, int digit, uint64_t largest) {
  if (*value <= largest) {
    *value = *value * kDecimalBase + static_cast<uint64_t>(digit);
  }
}

// Reads text, one or more decimal digits and nothing else, into *value
// when it is at most largest (at most kLargestReadable).
bool read_decimal(const std::string& text, uint64_t largest, uint64_t* value);

// Reads --part's I/P, part I of P machines, I from 1 to P, each at most
// `largest`.
bool read_part(const std::string& text, uint64_t largest, uint64_t* part,
               uint64_t* parts);

// The longest time limit read_seconds takes: a year.
constexpr double kLongestSeconds = 365.0 * 24 * 3600;

// Reads text, digits with at most one point among them ("60", "0.5"), into
// *seconds when it is above 0 and at most kLongestSeconds.
bool read_seconds(const std::string& text, double* seconds);

}  // namespace gerador

#endif  // GERADOR_DECIMAL_H_

// The text of the instance file's tokens: each integer in decimal, as "%d "
// writes it, followed by one space.
#ifndef GERADOR_TOKEN_TEXT_H_
#define GERADOR_TOKEN_TEXT_H_

#include <cstddef>
#include <cstdint>

namespace gerador {

// "-2147483648 " is the longest token.
constexpr size_t kLongestToken = 12;

// Writes the token of value at out; returns the end of what it wrote.
char* append_any_token(char* out, int32_t value);

// Writes the tokens of the entries from *next on, up to end, at out, and
// stops when they are done or when less than 2 * kLongestToken bytes are
// left before block_end. Moves *next past the entries written and returns
// the end of the text. Fastest for the values a filled matrix holds.
// Entry is int32_t or uint8_t.
template <typename Entry>
char* format_entries(char* out, const char* block_end, const Entry** next,
                     const Entry* end);

}  // namespace gerador

#endif  // GERADOR_TOKEN_TEXT_H_

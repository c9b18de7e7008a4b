// The text of the instance file's tokens: each integer in decimal, as "%d "
// writes it, followed by one space.
#ifndef GERADOR_TOKEN_TEXT_H_
#define GERADOR_TOKEN_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "vector_path.h"

namespace gerador {

// "-2147483648 " is the longest token.
constexpr size_t kLongestToken = 12;

// Writes the token of value at out; returns the end of what it wrote.
char* append_any_token(char* out, int32_t value);

// Writes the tokens of the entries from *next on, up to end, at out, and
// stops when they are done or when less than 2 * kLongestToken bytes are
// left before block_end. Moves *next past the entries written and returns
// the end of the text. Fastest for the values a filled matrix holds.
// Entry is int32_t or uint8_t. Runs the widest vector path.
template <typename Entry>
char* format_entries(char* out, const char* block_end, const Entry** next,
                     const Entry* end);

// The same by the path given, which the processor must run. Every path
// writes the same text; where a block ends may differ.
template <typename Entry>
char* format_entries_by(VectorPath path, char* out, const char* block_end,
                        const Entry** next, const Entry* end);

}  // namespace gerador

#endif  // GERADOR_TOKEN_TEXT_H_

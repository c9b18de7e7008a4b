// What the programs say on standard error: one line a message, whatever
// the text it quotes holds.
#ifndef GERADOR_SAY_H_
#define GERADOR_SAY_H_

#include <cstddef>
#include <string>

namespace gerador {

// The text with every control character written as an escape (\n, \t, \r,
// \xHH), so that a value the user gave never breaks a message in two.
std::string printable(const std::string& text);

// A piece of a file's text for a message: its first kQuotedLength bytes,
// "..." after them where it goes on, every byte that is not printable
// ASCII written as an escape (\x00, \xe9).
constexpr size_t kQuotedLength = 40;
std::string quoted(const std::string& text);

// Writes "PROGRAM: " and the message, control characters escaped, as one
// line on standard error.
void say_as(const char* program, const std::string& message);

}  // namespace gerador

#endif  // GERADOR_SAY_H_

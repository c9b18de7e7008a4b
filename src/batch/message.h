// What gerador-batch says on standard error, and its results.
#ifndef GERADOR_MESSAGE_H_
#define GERADOR_MESSAGE_H_

#include <string>

#include "result.h"

namespace gerador {

// A failure's message: what failed, then the cause's text.
std::string message_of(const Result& failure);

// The result of a piece of work whose file was then removed: a failed
// removal is told after the work's own failure, if any.
Result with_removal(const Result& work, const Result& removal);

// Writes "gerador-batch: " and the message, control characters escaped,
// as one line on standard error.
void say(const std::string& message);

}  // namespace gerador

#endif  // GERADOR_MESSAGE_H_

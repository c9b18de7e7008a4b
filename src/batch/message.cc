#include "message.h"

#include "machine.h"
#include "say.h"

namespace gerador {

std::string message_of(const Result& failure) {
  if (failure.error == 0) {
    return failure.what;
  }
  const std::string cause = error_text(failure.error);
  return failure.what.empty() ? cause : failure.what + ": " + cause;
}

Result with_removal(const Result& work, const Result& removal) {
  if (!removal.failed()) {
    return work;
  }
  if (!work.failed()) {
    return removal;
  }
  return failed(message_of(work) + "; and " + removal.what, removal.error);
}

void say(const std::string& message) { say_as("gerador-batch", message); }

}  // namespace gerador

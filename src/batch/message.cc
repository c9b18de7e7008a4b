#include "message.h"

#include <cstdio>

#include "machine.h"

namespace gerador {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;

}  // namespace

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

std::string printable(const std::string& text) {
  std::string shown;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= kFirstPrintable && byte != kDelete) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    }
  }
  return shown;
}

void say(const std::string& message) {
  std::fprintf(stderr, "gerador-batch: %s\n", printable(message).c_str());
}

}  // namespace gerador

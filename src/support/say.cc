/*
 * Makes text fit for one line on standard error: printable lets bytes above 0x7f through, so UTF-8
 * survives, while quoted cuts the text short and leaves only ASCII.
 */
#include "say.h"

#include <cstdio>

namespace gerador {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;

}  // namespace

std::string printable(const std::string& text) {
  std::string shown;
  for (char c : text) {
    // Where char is signed, 0xe9 would be negative, fall below 0x20 and be escaped.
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

std::string quoted(const std::string& text) {
  std::string shown;
  // The limit counts bytes read, not characters shown: 40 zero bytes come out as 160 characters,
  // each as \x00.
  for (size_t k = 0; k < text.size() && k < kQuotedLength; ++k) {
    const unsigned char byte = static_cast<unsigned char>(text[k]);
    if (byte >= kFirstPrintable && byte < kDelete) {
      shown += text[k];
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    }
  }
  return text.size() > kQuotedLength ? shown + "..." : shown;
}

void say_as(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, printable(message).c_str());
}

}  // namespace gerador

#include "status_line.h"

#include <algorithm>
#include <cstdio>

namespace gerador {

void draw_status(StatusLine* line, std::string text) {
  const size_t length = text.size();
  text.resize(std::max(length, line->drawn_length), ' ');
  std::fprintf(stderr, "\r%s", text.c_str());
  std::fflush(stderr);
  line->drawn_length = length;
}

void clear_status(StatusLine* line) {
  if (line->drawn_length == 0) {
    return;
  }
  std::fprintf(stderr, "\r%s\r", std::string(line->drawn_length, ' ').c_str());
  std::fflush(stderr);
  line->drawn_length = 0;
}

}  // namespace gerador

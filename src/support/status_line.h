// A line of news on standard error, redrawn in place while a program
// works, and cleared before anything else is printed.
#ifndef GERADOR_STATUS_LINE_H_
#define GERADOR_STATUS_LINE_H_

#include <cstddef>
#include <string>

namespace gerador {

struct StatusLine {
  size_t drawn_length = 0;  // of the text on the line now
};

// Draws text over the line, blanking what is left of the last one.
void draw_status(StatusLine* line, std::string text);

// Blanks the line and leaves the cursor at its start.
void clear_status(StatusLine* line);

}  // namespace gerador

#endif  // GERADOR_STATUS_LINE_H_

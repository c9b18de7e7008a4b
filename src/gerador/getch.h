// The final wait for a key press on the console.
#ifndef GERADOR_GETCH_H_
#define GERADOR_GETCH_H_

namespace gerador {

// Waits for one key press read straight from the console, not through stdin's
// buffer, so what is left of a typed line does not end it. The key is not
// echoed, needs no Enter, and Ctrl+C is a key like any other; the console's
// settings are restored afterwards. Returns at once when standard input is
// not a console.
void getch();

}  // namespace gerador

#endif  // GERADOR_GETCH_H_

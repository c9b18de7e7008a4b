#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "getch.h"
#include "interruption.h"

namespace gerador {

namespace {

// A key such as an arrow or F5 sends several bytes in quick succession; bytes
// that follow the first within this time belong to the same key press.
constexpr int kKeySequenceGapMs = 50;
constexpr size_t kReadSize = 64;

struct termios saved_settings;

// Reads what is available now; returns the byte count, 0 at end of input.
ssize_t read_keys() {
  char bytes[kReadSize];
  ssize_t count;
  do {
    count = read(STDIN_FILENO, bytes, sizeof bytes);
  } while (count < 0 && errno == EINTR);
  return count;
}

// Consumes the rest of a key's byte sequence so that none of it reaches the
// shell once the process has ended.
void drain_key_sequence() {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  while (poll(&input, 1, kKeySequenceGapMs) > 0 &&
         (input.revents & POLLIN) != 0 && read_keys() > 0) {
  }
}

}  // namespace

void getch() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
    return;
  }
  // A kill while in key mode must not leave the terminal in it.
  restore_terminal_on_interruption(&saved_settings);

  struct termios key_mode = saved_settings;
  key_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  key_mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &key_mode) == 0) {
    if (read_keys() > 0) {
      drain_key_sequence();
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  }
  restore_terminal_on_interruption(nullptr);
}

}  // namespace gerador

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "getch.h"

namespace gerador {

namespace {

// A key such as an arrow or F5 sends several bytes in quick succession; bytes
// that follow the first within this time belong to the same key press.
constexpr int kKeySequenceGapMs = 50;
constexpr size_t kReadSize = 64;

// Signals that end the process while the terminal is in key mode: each one
// puts the terminal's settings back before the process dies of it.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

struct termios saved_settings;

void restore_and_reraise(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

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

  struct sigaction restore = {};
  restore.sa_handler = restore_and_reraise;
  sigemptyset(&restore.sa_mask);
  struct sigaction previous[std::size(kFatalSignals)];
  for (size_t k = 0; k < std::size(kFatalSignals); ++k) {
    sigaction(kFatalSignals[k], &restore, &previous[k]);
    // A signal the process was told to ignore stays ignored.
    if (previous[k].sa_handler == SIG_IGN) {
      sigaction(kFatalSignals[k], &previous[k], nullptr);
    }
  }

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

  for (size_t k = 0; k < std::size(kFatalSignals); ++k) {
    sigaction(kFatalSignals[k], &previous[k], nullptr);
  }
}

}  // namespace gerador

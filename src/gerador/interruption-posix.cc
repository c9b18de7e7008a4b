#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "ignore_result.h"
#include "interruption.h"
#include "posix_signals.h"

namespace gerador {

namespace {

constexpr int kNoFile = -1;

// Read by the handler, so lock-free atomics: they are safe to read there.
std::atomic<int> instance_file{kNoFile};
std::atomic<const struct termios*> terminal_settings{nullptr};
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler reads the file's descriptor");
static_assert(std::atomic<const struct termios*>::is_always_lock_free,
              "the signal handler reads the terminal's settings");

// Set before any handler is installed, and never again.
pthread_t writing_thread;

// Only calls that are safe in a signal handler. Both undos are best effort:
// nothing could report their failure now.
void undo_and_end(int signal_number) {
  if (pthread_equal(pthread_self(), writing_thread) == 0) {
    // A helper's fault, or a fault signal sent to the process that landed
    // here. The writing thread undoes and ends the process, so that it
    // cannot write after the file is emptied; this one waits for that.
    pthread_kill(writing_thread, signal_number);
    for (;;) {
      pause();
    }
  }
  const struct termios* settings = terminal_settings.load();
  if (settings != nullptr) {
    tcsetattr(STDIN_FILENO, TCSANOW, settings);
  }
  const int file = instance_file.load();
  if (file != kNoFile) {
    // A file that cannot be emptied is left as it is.
    ignore_result(ftruncate(file, 0));
  }
  // The signal is blocked until the handler returns; then its default
  // action ends the process, before any other code of this thread runs.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void handle_interruptions() {
  writing_thread = pthread_self();
  take_over_signals(undo_and_end, undo_and_end);
}

void empty_on_interruption(FILE* fp) { instance_file.store(fileno(fp)); }

void keep_on_interruption() { instance_file.store(kNoFile); }

void restore_terminal_on_interruption(const struct termios* settings) {
  terminal_settings.store(settings);
}

}  // namespace gerador

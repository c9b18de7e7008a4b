#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <exception>

#include "interruption.h"

namespace gerador {

namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kNoFile = -1;

// Read by the handler, so lock-free atomics: they are safe to read there.
std::atomic<int> instance_file{kNoFile};
std::atomic<const struct termios*> terminal_settings{nullptr};

sigset_t interruption_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kInterruptions) {
    sigaddset(&set, signal_number);
  }
  return set;
}

// Only calls that are safe in a signal handler. Both undos are best effort:
// nothing could report their failure now.
void undo_and_end(int signal_number) {
  const struct termios* settings = terminal_settings.load();
  if (settings != nullptr) {
    tcsetattr(STDIN_FILENO, TCSANOW, settings);
  }
  const int file = instance_file.load();
  if (file != kNoFile && ftruncate(file, 0) != 0) {
    // A file that cannot be emptied is left as it is.
  }
  // The signal is blocked until the handler returns; then its default
  // action ends the process, before any other code of this thread runs.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void handle_interruptions() {
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction undo = {};
  undo.sa_handler = undo_and_end;
  // While one interruption is undone, the others wait for it.
  undo.sa_mask = interruption_set();
  for (int signal_number : kInterruptions) {
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) == 0 &&
        previous.sa_handler != SIG_IGN) {
      sigaction(signal_number, &undo, nullptr);
    }
  }
}

void empty_on_interruption(FILE* fp) { instance_file.store(fileno(fp)); }

void keep_on_interruption() { instance_file.store(kNoFile); }

void restore_terminal_on_interruption(const struct termios* settings) {
  terminal_settings.store(settings);
}

bool start_helper_thread(std::thread* helper, std::function<void()> work) {
  // A new thread starts with its creator's signal mask.
  const sigset_t held = interruption_set();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  try {
    *helper = std::thread(std::move(work));
  } catch (const std::exception&) {
    // No thread: the caller does the work itself.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return helper->joinable();
}

}  // namespace gerador

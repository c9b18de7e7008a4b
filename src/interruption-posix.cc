#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "ignore_result.h"
#include "interruption.h"

namespace gerador {

namespace {

// Every signal but these would end the process, and is taken over.
constexpr int kNotTakenOver[] = {
    SIGCHLD, SIGCONT, SIGURG,  SIGWINCH,  // ignored by default
    SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP,   // stop the process, which goes on
    SIGKILL,                              // cannot be caught
    SIGXFSZ,                              // ignored: the write fails instead
};

// Raised by a thread's own fault: left unblocked on helper threads, since a
// fault that is blocked kills the process without running the handler.
constexpr int kFaults[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                           SIGABRT, SIGTRAP, SIGSYS};

constexpr int kNoFile = -1;
constexpr int kShellStatusOfSignal = 128;

// Read by the handler, so lock-free atomics: they are safe to read there.
std::atomic<int> instance_file{kNoFile};
std::atomic<const struct termios*> terminal_settings{nullptr};
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler reads the file's descriptor");
static_assert(std::atomic<const struct termios*>::is_always_lock_free,
              "the signal handler reads the terminal's settings");

// Set before any handler is installed, and never again.
pthread_t writing_thread;

template <size_t kCount>
bool listed(const int (&list)[kCount], int signal_number) {
  for (int listed_number : list) {
    if (listed_number == signal_number) {
      return true;
    }
  }
  return false;
}

bool taken_over(int signal_number) {
  return !listed(kNotTakenOver, signal_number);
}

// The signals taken over, less the faults when with_faults is false.
sigset_t taken_over_set(bool with_faults) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (taken_over(signal_number) &&
        (with_faults || !listed(kFaults, signal_number))) {
      sigaddset(&set, signal_number);
    }
  }
  return set;
}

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

std::atomic<int> recorded_signal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler records the signal");

void record(int signal_number) {
  int none = 0;
  recorded_signal.compare_exchange_strong(none, signal_number);
}

// Files a fault removes; a slot holds a path or null.
std::atomic<const char*> removed_on_fault[kFaultSlots];

void remove_and_end(int signal_number) {
  for (const std::atomic<const char*>& slot : removed_on_fault) {
    const char* path = slot.load();
    if (path != nullptr) {
      unlink(path);
    }
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Gives the handler to every signal taken over, and the fault handler to
// the faults, but leaves alone those ignored when the process started.
void take_over_signals(void (*handler)(int), void (*fault_handler)(int)) {
  signal(SIGXFSZ, SIG_IGN);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction action = {};
    action.sa_handler =
        listed(kFaults, signal_number) ? fault_handler : handler;
    // While one interruption is handled, the others wait for it.
    action.sa_mask = taken_over_set(true);
    action.sa_flags = SA_RESTART;
    // The C library's own signals refuse a handler; they need none.
    struct sigaction previous;
    if (taken_over(signal_number) &&
        sigaction(signal_number, nullptr, &previous) == 0 &&
        previous.sa_handler != SIG_IGN) {
      sigaction(signal_number, &action, nullptr);
    }
  }
}

}  // namespace

void handle_interruptions() {
  writing_thread = pthread_self();
  take_over_signals(undo_and_end, undo_and_end);
}

void record_interruptions() { take_over_signals(record, remove_and_end); }

int recorded_interruption() { return recorded_signal.load(); }

void remove_on_fault(size_t slot, const char* path) {
  removed_on_fault[slot].store(path);
}

void end_by_interruption(int interruption) {
  signal(interruption, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, interruption);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(interruption);
  // A signal whose default does not end the process cannot be recorded.
  _exit(kShellStatusOfSignal + interruption);
}

void empty_on_interruption(FILE* fp) { instance_file.store(fileno(fp)); }

void keep_on_interruption() { instance_file.store(kNoFile); }

void restore_terminal_on_interruption(const struct termios* settings) {
  terminal_settings.store(settings);
}

sigset_t interruptions_left_to_writer() { return taken_over_set(false); }

}  // namespace gerador

#include "posix_signals.h"

#include <pthread.h>
#include <unistd.h>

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

constexpr int kShellStatusOfSignal = 128;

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

}  // namespace

void take_over_signals(void (*handler)(int), void (*fault_handler)(int)) {
  signal(SIGXFSZ, SIG_IGN);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction action = {};
    action.sa_handler =
        listed(kFaults, signal_number) ? fault_handler : handler;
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

sigset_t signals_left_to_main_thread() { return taken_over_set(false); }

void end_by_signal(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  // A signal whose default does not end the process cannot be taken over.
  _exit(kShellStatusOfSignal + signal_number);
}

}  // namespace gerador

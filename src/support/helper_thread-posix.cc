#include <pthread.h>
#include <signal.h>

#include <exception>

#include "helper_thread.h"
#include "posix_signals.h"

namespace gerador {

std::thread start_helper_thread(std::function<void()> work) {
  // A new thread starts with its creator's signal mask.
  const sigset_t held = signals_left_to_main_thread();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  std::thread helper;
  try {
    helper = std::thread(std::move(work));
  } catch (const std::exception&) {
    // No thread: the caller does the work itself.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return helper;
}

}  // namespace gerador

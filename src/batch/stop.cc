#include "stop.h"

#include <mutex>

namespace gerador {

namespace {

// Set by signal handlers, so lock-free atomics: they are safe to set there.
std::atomic<bool> stop_flag{false};
std::atomic<int> recorded_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler asks for the stop");

std::mutex failure_lock;
Result failure;

}  // namespace

const std::atomic<bool>& stop_requested() { return stop_flag; }

void stop_by_failure(const Result& cause) {
  {
    std::lock_guard<std::mutex> hold(failure_lock);
    if (!failure.failed()) {
      failure = cause;
    }
  }
  stop_flag.store(true);
}

Result first_failure() {
  std::lock_guard<std::mutex> hold(failure_lock);
  return failure;
}

int stop_signal() { return recorded_signal.load(); }

void stop_by_signal(int signal_number) {
  int none = 0;
  recorded_signal.compare_exchange_strong(none, signal_number);
  stop_flag.store(true);
}

}  // namespace gerador

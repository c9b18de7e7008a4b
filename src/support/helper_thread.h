// Threads that share a run's work with its main thread.
#ifndef GERADOR_HELPER_THREAD_H_
#define GERADOR_HELPER_THREAD_H_

#include <cstdint>
#include <functional>
#include <thread>

namespace gerador {

// From this many entries of a matrix on, a second thread that fills or
// formats beside the first saves more than it costs.
constexpr uint64_t kHelperThreadCells = uint64_t{1} << 20;

// Starts work on a new thread that leaves every interruption but its own
// faults to the main thread, the one that writes a.txt in gerador. Returns a
// thread that is not joinable when none can be started: the caller then does
// the work itself.
std::thread start_helper_thread(std::function<void()> work);

}  // namespace gerador

#endif  // GERADOR_HELPER_THREAD_H_

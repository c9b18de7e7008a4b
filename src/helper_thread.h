// Threads that share a run's work with the thread that writes the file.
#ifndef GERADOR_HELPER_THREAD_H_
#define GERADOR_HELPER_THREAD_H_

#include <functional>
#include <thread>

namespace gerador {

// Starts work on a new thread that leaves every interruption but its own
// faults to the writing thread. Returns a thread that is not joinable when
// none can be started: the caller then does the work itself.
std::thread start_helper_thread(std::function<void()> work);

}  // namespace gerador

#endif  // GERADOR_HELPER_THREAD_H_

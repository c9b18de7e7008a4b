#include <exception>

#include "helper_thread.h"

namespace gerador {

// The console's control handler runs on a thread of its own, so a helper
// has nothing to leave to the writer.
std::thread start_helper_thread(std::function<void()> work) {
  std::thread helper;
  try {
    helper = std::thread(std::move(work));
  } catch (const std::exception&) {
    // No thread: the caller does the work itself.
  }
  return helper;
}

}  // namespace gerador

#include <io.h>
#include <windows.h>

#include <atomic>

#include "interruption.h"

namespace gerador {

namespace {

// The handler runs on a thread of its own that Windows starts for it, while
// the thread that writes the file goes on.
std::atomic<HANDLE> instance_file{INVALID_HANDLE_VALUE};
static_assert(std::atomic<HANDLE>::is_always_lock_free,
              "the control handler reads the file's handle");
HANDLE writing_thread = nullptr;

BOOL WINAPI undo_and_end(DWORD) {
  // The writer stops first, so that no write can follow the emptying and
  // the file's handle cannot be closed in between. SuspendThread only
  // asks; GetThreadContext returns once it has stopped, after a write in
  // progress has ended.
  const bool suspended =
      writing_thread != nullptr &&
      SuspendThread(writing_thread) != static_cast<DWORD>(-1);
  if (suspended) {
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(writing_thread, &context);
  }
  const HANDLE file = instance_file.load();
  if (file == INVALID_HANDLE_VALUE) {
    if (suspended) {
      ResumeThread(writing_thread);
    }
    return FALSE;  // the default handling ends the process
  }
  const LARGE_INTEGER start = {};
  if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
    SetEndOfFile(file);
  }
  // Not ExitProcess: its clean-up would flush the stream's buffer into the
  // file just emptied. The status is the one the default handling gives.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void handle_interruptions() {
  // Set before the handler can run, and never again.
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                  &writing_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(undo_and_end, TRUE);
}

void empty_on_interruption(FILE* fp) {
  instance_file.store(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fp))));
}

void keep_on_interruption() { instance_file.store(INVALID_HANDLE_VALUE); }

}  // namespace gerador

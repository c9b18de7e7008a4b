#include <windows.h>

#include <csignal>

#include "stop.h"

namespace gerador {

namespace {

BOOL WINAPI stop_by_console_event(DWORD) {
  stop_by_signal(SIGINT);
  // Windows ends the process once the handler returns from a close event:
  // this one waits for the batch to end it, its hidden files removed.
  for (;;) {
    Sleep(INFINITE);
  }
}

}  // namespace

// Windows gives a fault no handler here: the hidden files of a crash stay.
void stop_on_signals() { SetConsoleCtrlHandler(stop_by_console_event, TRUE); }

void end_by_stop_signal(int) { ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace gerador

#include <signal.h>

#include "hidden_file.h"
#include "posix_signals.h"
#include "stop.h"

namespace gerador {

namespace {

void remove_hidden_files_and_end(int signal_number) {
  remove_hidden_files_at_fault();
  // The signal is blocked until the handler returns; then its default
  // action ends the process, before any other code of this thread runs.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void stop_on_signals() {
  take_over_signals(stop_by_signal, remove_hidden_files_and_end);
}

void end_by_stop_signal(int signal_number) { end_by_signal(signal_number); }

}  // namespace gerador

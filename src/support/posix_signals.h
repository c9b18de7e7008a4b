// The signals a run takes over on POSIX systems: every one whose default
// action ends the process. Both programs handle them, each in its own way.
#ifndef GERADOR_POSIX_SIGNALS_H_
#define GERADOR_POSIX_SIGNALS_H_

#include <signal.h>

namespace gerador {

// Ignores SIGXFSZ, so that a write past the file-size limit fails instead
// of ending the process, and gives `handler` every signal that would end
// the process and `fault_handler` the faults (SEGV, BUS, FPE, ILL, ABRT,
// TRAP, SYS), leaving alone those ignored at start (nohup's SIGHUP). While
// a handler runs, the other signals taken over wait for it.
void take_over_signals(void (*handler)(int), void (*fault_handler)(int));

// The signals taken over, less the faults: a helper thread blocks them, so
// that they reach the main thread, while a fault runs where it is raised.
sigset_t signals_left_to_main_thread();

// Ends the process by the signal, with its default action, as if it had
// not been taken over: a shell then reports 128 + signal.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace gerador

#endif  // GERADOR_POSIX_SIGNALS_H_

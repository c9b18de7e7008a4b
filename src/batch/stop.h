// How the batch stops: at its first failure, or at a signal that would end
// the process (on Windows, a console's Ctrl+C, Ctrl+Break or close).
#ifndef GERADOR_STOP_H_
#define GERADOR_STOP_H_

#include <atomic>

#include "result.h"

namespace gerador {

// Takes over every signal that would end the process, but those ignored at
// start: one is recorded and asks for the stop, on whatever thread it
// lands. A fault (SEGV, BUS, ABRT, ...) instead removes the hidden files at
// once and ends the process. SIGXFSZ is ignored, so that a write past the
// file-size limit fails. Call once, first thing.
void stop_on_signals();

// True once the stop is asked for, by a failure or a signal: every worker
// looks at it between steps of its work.
const std::atomic<bool>& stop_requested();

// Asks for the stop because of this failure; the first failure is kept.
void stop_by_failure(const Result& failure);

// The first failure, or a done result when none has come.
Result first_failure();

// 0 until a signal is recorded, then its number (SIGINT for any of the
// Windows console's events).
int stop_signal();

// Ends the process as the recorded signal would have ended it, with the
// status a shell gives that, once the batch has stopped its work.
[[noreturn]] void end_by_stop_signal(int signal_number);

// The platform's part of the above.

// Records the signal, unless one is already, and asks for the stop. Safe
// in a signal handler.
void stop_by_signal(int signal_number);

}  // namespace gerador

#endif  // GERADOR_STOP_H_

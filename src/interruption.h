// What an interruption of the run (Ctrl+C, kill, a closed terminal, a
// crash) undoes before the process ends of it, with the status a shell
// expects.
#ifndef GERADOR_INTERRUPTION_H_
#define GERADOR_INTERRUPTION_H_

#include <cstddef>
#include <cstdio>

#ifndef _WIN32
#include <signal.h>
struct termios;
#endif

namespace gerador {

// Takes over every signal that would end the process, faults included,
// except those ignored at start (nohup's SIGHUP stays ignored); on Windows,
// the console's Ctrl+C, Ctrl+Break and close events. On POSIX it also
// ignores SIGXFSZ, so that a write past the file-size limit fails instead.
// Call once, first thing, on the thread that will write the file.
void handle_interruptions();

// From now on an interruption empties the file open as fp, so that a run
// cut short leaves no partial instance behind.
void empty_on_interruption(FILE* fp);

// From now on an interruption leaves the instance file as it is.
void keep_on_interruption();

// For a run that stops its own work: an interruption is only recorded,
// for recorded_interruption to tell, but a fault removes the files given
// to remove_on_fault and ends the process at once. Signals ignored at
// start stay ignored, and so does SIGXFSZ, as handle_interruptions does.
// Call once, first thing, on the thread that will look for it.
void record_interruptions();

// 0 until an interruption is recorded, then its signal number (SIGINT for
// any of the Windows console's events).
int recorded_interruption();

// The slots of remove_on_fault: one for each file being written at once.
constexpr size_t kFaultSlots = 4096;

// Until called again with null, a fault removes the file at path, which
// must stay valid till then.
void remove_on_fault(size_t slot, const char* path);

// Ends the process as the recorded interruption would have ended it, with
// the status a shell gives that, once the run has stopped its work.
[[noreturn]] void end_by_interruption(int interruption);

#ifndef _WIN32
// While settings is not null, an interruption puts the terminal back to
// them. *settings must stay valid until this is called again with null.
void restore_terminal_on_interruption(const struct termios* settings);

// The signals a helper thread blocks, so that they reach the writing
// thread: every one taken over but the faults, which must run where raised.
sigset_t interruptions_left_to_writer();
#endif

}  // namespace gerador

#endif  // GERADOR_INTERRUPTION_H_

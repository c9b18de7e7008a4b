// What an interruption of the run (Ctrl+C, kill, a closed terminal, a
// crash) must undo before the process ends of it. The process still ends
// as it would have, with the status a shell expects; only the undo comes
// first.
#ifndef GERADOR_INTERRUPTION_H_
#define GERADOR_INTERRUPTION_H_

#include <cstdio>
#include <functional>
#include <thread>

struct termios;

namespace gerador {

// Takes over every signal that would end the process, faults included,
// except those ignored when the process started (one started with nohup
// keeps ignoring SIGHUP); on Windows, the console's Ctrl+C, Ctrl+Break and
// close events. On POSIX it also ignores SIGXFSZ, so that a write past the
// file-size limit fails like any other instead of killing the process.
// Call once, first thing, on the thread that will write the file.
void handle_interruptions();

// From now on an interruption empties the file open as fp, so that a run
// cut short leaves no partial instance behind.
void empty_on_interruption(FILE* fp);

// From now on an interruption leaves the instance file as it is.
void keep_on_interruption();

#ifndef _WIN32
// While settings is not null, an interruption puts the terminal back to
// them. *settings must stay valid until this is called again with null.
void restore_terminal_on_interruption(const struct termios* settings);
#endif

// Starts work on a new thread that leaves every interruption to the thread
// that writes the file, so that no write of this run can follow the undo.
// Returns a thread that is not joinable when none can be started.
std::thread start_helper_thread(std::function<void()> work);

}  // namespace gerador

#endif  // GERADOR_INTERRUPTION_H_

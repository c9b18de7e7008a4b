// What an interruption of the run (Ctrl+C, SIGTERM, a closed terminal) must
// undo before the process ends of it. The process still ends as it would
// have, with the status a shell expects; only the undo comes first.
#ifndef GERADOR_INTERRUPTION_H_
#define GERADOR_INTERRUPTION_H_

#include <cstdio>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <termios.h>
#endif

namespace gerador {

// Takes over the interruptions that were not ignored when the process
// started (one started with nohup keeps ignoring SIGHUP). On POSIX it also
// ignores SIGXFSZ, so that a write past the file-size limit fails like any
// other write instead of killing the process. Call once, first thing.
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

// Starts work on a new thread on which no interruption is ever handled, so
// that the undo runs on the thread that writes the file and no write of
// this run can follow it. Returns false when no thread can be started.
bool start_helper_thread(std::thread* helper, std::function<void()> work);

}  // namespace gerador

#endif  // GERADOR_INTERRUPTION_H_

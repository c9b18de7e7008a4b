// What an interruption of the run (Ctrl+C, kill, a closed terminal, a
// crash) undoes before the process ends of it, with the status a shell
// expects.
#ifndef GERADOR_INTERRUPTION_H_
#define GERADOR_INTERRUPTION_H_

#include <cstdio>

struct termios;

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

// POSIX only: while settings is not null, an interruption puts the
// terminal back to them. *settings must stay valid until this is called
// again with null.
void restore_terminal_on_interruption(const struct termios* settings);

}  // namespace gerador

#endif  // GERADOR_INTERRUPTION_H_

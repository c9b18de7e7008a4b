// The few things the programs ask of the machine they run on.
#ifndef GERADOR_MACHINE_H_
#define GERADOR_MACHINE_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace gerador {

// The permissions of a new file, as fopen gives them, less the umask.
constexpr unsigned kNewFileMode = 0666;

// True when the stream is a terminal or a console.
bool is_terminal(FILE* stream);

// The size in bytes of the regular file that the stream reads, or -1 for a
// pipe, a device, a terminal or a stream whose size cannot be known.
int64_t regular_file_size(FILE* stream);

// A stream that writes to a copy of the open file descriptor, in binary;
// closing it leaves the descriptor open. Returns nullptr with errno set.
FILE* open_descriptor_copy(int descriptor);

// The process's own number, to tell its temporary names from another's.
unsigned long process_number();

// The cause of the system call or C library call that has just failed on
// this thread, as an errno value. On Windows, where the C library calls a
// full disk "Invalid argument", the system's own error is read instead, so
// that both builds name the same failures alike.
int last_error();

// The cause of a write that has just failed on this thread, as last_error
// gives it; but on Windows a write cut short by a full disk leaves no error
// of the system's, and the C library then says "Invalid argument": that is
// named as Linux names it, "No space left on device".
int last_write_error();

// The errno value of an error that the standard library reports, such as
// std::filesystem's; on Windows those come as the system's own codes.
int error_of(const std::error_code& code);

// The text of an errno value, as Linux words it.
std::string error_text(int error);

}  // namespace gerador

#endif  // GERADOR_MACHINE_H_

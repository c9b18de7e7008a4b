// A file the user names for a program's output, written the way its kind
// allows, so that it never holds part of the output and nothing else is
// replaced: the one rule for every output path given on a command line.
#ifndef GERADOR_OUTPUT_FILE_H_
#define GERADOR_OUTPUT_FILE_H_

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gerador {

// Writes `text` to `path`:
// - a new name or a regular file gets a temporary beside it, renamed over
//   it once whole, so that path is never seen part written; a file
//   replaced so keeps its permissions, and its owner where it may;
// - a symbolic link is followed, and its target replaced the same way;
// - a device, a FIFO or a terminal, which has nothing to rename over, is
//   written straight;
// - a path that is the same file as one of `inputs` ("-" for standard
//   input) is refused before anything is written.
// Returns an empty string, or the failure's message, naming path.
std::string write_output_file(const std::string& path, const std::string& text,
                              const std::vector<std::string>& inputs);

// Writes a text to the open file as it is made; returns 0 or the errno of
// its first failure.
using MakeText = std::function<int(FILE* file)>;

// Makes the text into the open file, flushes it and closes it, the close
// whatever came before. Returns 0 or the errno of the first failure.
int write_and_close(FILE* file, const MakeText& make);

// The same as write_output_file above, for a text too large to hold: `make`
// writes it. A caller on
// many threads, which never calls remove_unfinished_output, passes
// `tracked` false, so that none of its temporaries is kept for it.
std::string write_output_file(const std::string& path, const MakeText& make,
                              const std::vector<std::string>& inputs,
                              bool tracked);

// Removes the temporary of a write_output_file under way, if any. Safe in
// a signal handler: the program's handler for an ending signal calls it.
void remove_unfinished_output();

// The platform's part of the above.

// Creates `path` as a new file for writing, failing where it exists.
// Returns nullptr with the cause in errno.
FILE* create_new_file(const std::string& path);

// Gives the new file the permissions of the file at `replaced`, and its
// owner and group where the process may, so that replacing a file never
// opens it to more readers; nothing where there is none.
void keep_mode_and_owner(FILE* file, const std::string& replaced);

// Removes the file at once. Safe in a signal handler.
void remove_now(const char* path);

// The path by which standard input is reached, for the same-file check;
// empty where there is none.
std::string standard_input_path();

}  // namespace gerador

#endif  // GERADOR_OUTPUT_FILE_H_

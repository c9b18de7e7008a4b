// The files of gerador-batch: each instance is written under a hidden
// temporary name beside its final one and renamed into place once whole.
#ifndef GERADOR_BATCH_FILE_H_
#define GERADOR_BATCH_FILE_H_

#include <cstdio>
#include <string>

namespace gerador {

// Creates the file at path for writing in binary, with the permissions
// the umask leaves, and only if nothing is there yet. Returns null, with
// errno set, when it cannot.
FILE* create_new_file(const std::string& path);

// The process's own number, to tell its temporary names from another's.
unsigned long process_number();

// Creates the folder and the folders above it that are missing. Returns an
// empty text, or the cause of the failure.
std::string make_folder(const std::string& folder);

// Puts the file at from in the place of to, replacing a file there, in one
// step. Returns an empty text, or the cause of the failure.
std::string replace_file(const std::string& from, const std::string& to);

// Removes the file at path, if it is there.
void remove_file(const std::string& path);

// True when the stream is a terminal or a console.
bool is_terminal(FILE* stream);

}  // namespace gerador

#endif  // GERADOR_BATCH_FILE_H_

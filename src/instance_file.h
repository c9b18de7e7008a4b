// The instance file "a.txt": the count and then the n*n entries of the
// matrix, row by row, each as a decimal integer and one space, with no line
// break anywhere.
#ifndef GERADOR_INSTANCE_FILE_H_
#define GERADOR_INSTANCE_FILE_H_

#include <cstdint>
#include <cstdio>

namespace gerador {

// Opens "a.txt" in the current directory for writing, created or emptied.
// Returns null when it cannot be opened.
FILE* open_instance_file();

// Writes the count and the n*n entries of matriz, each formatted as "%d ".
// A large instance is formatted by a second thread while this one writes.
// Returns false when a write fails; the stream is left open either way.
bool write_instance(FILE* fp, int32_t n, const int32_t* matriz);

// Closes fp. Returns false when the close, or the flush before it, fails.
bool close_instance_file(FILE* fp);

// Empties "a.txt", best effort, so that a failed run leaves no partial
// instance that could pass for a whole one.
void empty_instance_file();

}  // namespace gerador

#endif  // GERADOR_INSTANCE_FILE_H_

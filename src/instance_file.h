// The instance file "a.txt": the count and then the n*n entries of the
// matrix, row by row, each as a decimal integer and one space, with no line
// break anywhere.
#ifndef GERADOR_INSTANCE_FILE_H_
#define GERADOR_INSTANCE_FILE_H_

#include <cstdint>
#include <cstdio>

namespace gerador {

// Opens "a.txt" in the current directory for writing, created or emptied,
// and makes this run its only writer until the close: a second run that
// finds it held gets null and leaves it untouched. A FIFO, a terminal or a
// device such as /dev/null is written as it is, neither held nor emptied.
// On POSIX, standard descriptors that are closed are first opened on
// /dev/null, so that the file never takes the place of standard output.
// The stream holds nothing back: each write goes straight to the file.
// Returns null when the file cannot be opened, another run holds it, or a
// closed standard descriptor cannot be given /dev/null.
FILE* open_instance_file();

// Writes the count and the n*n entries of matriz, each formatted as "%d ".
// A large instance is formatted by a second thread while this one writes.
// Returns false when a write fails; the stream is left open either way.
bool write_instance(FILE* fp, int32_t n, const int32_t* matriz);

// Closes fp, first emptying the file through the stream's own descriptor
// when the instance was not written whole, so that no partial instance
// stays behind; the name is never opened again. Returns true when the
// instance was written whole and the close succeeded.
bool close_instance_file(FILE* fp, bool written);

}  // namespace gerador

#endif  // GERADOR_INSTANCE_FILE_H_

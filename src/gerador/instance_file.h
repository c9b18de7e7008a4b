// The instance file "a.txt": the count and then the n*n entries of the
// matrix, row by row, each as a decimal integer and one space, with no line
// break anywhere.
#ifndef GERADOR_INSTANCE_FILE_H_
#define GERADOR_INSTANCE_FILE_H_

#include <cstdint>
#include <cstdio>

#include "matriz.h"

namespace gerador {

// Opens "a.txt" in the current directory, unbuffered, created or emptied,
// as this run's alone until the close: null, the file untouched, while
// another run holds it, and null when it cannot be opened. A FIFO or a
// device is written as it is. On POSIX, closed standard descriptors are
// first opened on /dev/null, so that the file never takes their place.
FILE* open_instance_file();

// Writes the count and the n*n entries of matriz, each formatted as "%d ".
// A large instance is formatted by a second thread while this one writes.
// With a fill, each row is written once the fill has made it whole; without
// one, matriz is whole. Returns false when a write fails; the stream is
// left open either way.
bool write_instance(FILE* fp, int32_t n, const int32_t* matriz,
                    MatrizFill* fill = nullptr);

// Closes fp, and empties the file through a descriptor when the instance
// was not written whole or the close failed, so that no partial instance
// stays behind; the name is never opened again. Returns true when the
// instance was written whole and the close succeeded.
bool close_instance_file(FILE* fp, bool written);

// The platform's part of the above.

// Both builds lock this one byte of a.txt, far past any instance, beside
// their own locks: the Linux build and the Windows one under wine, where a
// Windows lock is a POSIX record lock, then see each other, and a Windows
// lock never stands in the way of the file's own writes.
constexpr uint64_t kRunLockOffset = uint64_t{1} << 62;

// Opens and locks "a.txt" as open_instance_file promises, buffered.
FILE* open_locked_instance_file();

// The descriptor of a stream's file.
int descriptor_of(FILE* fp);

// Another descriptor of the file open as fd, or -1 when none can be had.
int duplicate_descriptor(int fd);

// Empties the file open as fd, if it can be emptied.
void empty_descriptor(int fd);

// Closes fd, if it is not -1.
void close_descriptor(int fd);

}  // namespace gerador

#endif  // GERADOR_INSTANCE_FILE_H_

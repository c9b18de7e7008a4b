/*
 * Answers from POSIX calls, which leave the cause of a failure in errno, so the error functions
 * pass that value on untranslated.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine.h"

namespace gerador {

bool is_terminal(FILE* stream) { return isatty(fileno(stream)) == 1; }

int64_t regular_file_size(FILE* stream) {
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) {
    return -1;
  }
  return static_cast<int64_t>(status.st_size);
}

FILE* open_descriptor_copy(int descriptor) {
  const int copy = dup(descriptor);
  if (copy < 0) {
    return nullptr;
  }
  FILE* stream = fdopen(copy, "wb");
  if (stream == nullptr) {
    // close may change errno, so fdopen's cause is kept across it for the caller's last_error.
    const int error = errno;
    close(copy);
    errno = error;
  }
  return stream;
}

unsigned long process_number() { return static_cast<unsigned long>(getpid()); }

int last_error() { return errno; }

// A write to a full disk already sets ENOSPC here, so it needs no special case.
int last_write_error() { return errno; }

int error_of(const std::error_code& code) { return code.value(); }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace gerador

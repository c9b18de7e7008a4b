#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "batch_file.h"

namespace gerador {

FILE* create_new_file(const std::string& path) {
  // Binary, so that a line break is written as one byte, as on Linux.
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    return nullptr;
  }
  FILE* fp = _fdopen(fd, "wb");
  if (fp == nullptr) {
    const int cause = errno;
    _close(fd);
    std::remove(path.c_str());
    errno = cause;
  }
  return fp;
}

bool is_terminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

unsigned long process_number() { return static_cast<unsigned long>(_getpid()); }

}  // namespace gerador

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch_file.h"

namespace gerador {

namespace {

constexpr mode_t kNewFileMode = 0666;  // as fopen creates, less the umask

}  // namespace

FILE* create_new_file(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    return nullptr;
  }
  FILE* fp = fdopen(fd, "w");
  if (fp == nullptr) {
    const int cause = errno;
    close(fd);
    unlink(path.c_str());
    errno = cause;
  }
  return fp;
}

bool is_terminal(FILE* stream) { return isatty(fileno(stream)) == 1; }

unsigned long process_number() { return static_cast<unsigned long>(getpid()); }

}  // namespace gerador

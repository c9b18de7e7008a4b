#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "instance_file.h"

namespace gerador {

namespace {

constexpr char kInstanceFileName[] = "a.txt";
constexpr mode_t kNewFileMode = 0666;  // as fopen creates, less the umask

// A closed descriptor 0, 1 or 2 would be the next one open() returns: the
// instance file would become standard output and take the prompt. False
// when one of them stays closed.
bool open_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // The lowest free descriptor, so this one: those below are open.
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF &&
        open("/dev/null", O_RDWR) != fd) {
      return false;
    }
  }
  return true;
}

// True unless another run holds the file. A file system without locks
// says so with another error, and the run goes on without one.
bool lock_or_no_locks(int fd) {
  return flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

}  // namespace

FILE* open_instance_file() {
  if (!open_closed_standard_descriptors()) {
    return nullptr;
  }
  // Not emptied by the open: only once the lock shows that no other run
  // is writing it.
  const int fd =
      open(kInstanceFileName, O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    return nullptr;
  }
  struct stat file;
  const bool ours = fstat(fd, &file) == 0 &&
                    (!S_ISREG(file.st_mode) ||
                     (lock_or_no_locks(fd) && ftruncate(fd, 0) == 0));
  FILE* fp = ours ? fdopen(fd, "w") : nullptr;
  if (fp == nullptr) {
    close(fd);
    return nullptr;
  }
  // The writer hands over whole blocks; unbuffered, the stream keeps none
  // of them back to land in the file after it has been emptied.
  std::setvbuf(fp, nullptr, _IONBF, 0);
  return fp;
}

bool close_instance_file(FILE* fp, bool written) {
  // A FIFO or a device cannot be emptied and keeps nothing anyway.
  if (!written && ftruncate(fileno(fp), 0) != 0) {
    // Nothing more can be done: the run reports the failed write.
  }
  return std::fclose(fp) == 0 && written;
}

}  // namespace gerador

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ignore_result.h"
#include "instance_file.h"
#include "machine.h"

namespace gerador {

namespace {

constexpr char kInstanceFileName[] = "a.txt";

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

// True unless another run holds the file: a flock lock, as other Linux
// runs take it, or a record lock on the agreed byte, as the Windows build
// takes it under wine. A file system without locks says so with another
// error, and the run goes on without them.
bool lock_or_no_locks(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return false;
  }
  struct flock record = {};
  record.l_type = F_WRLCK;
  record.l_whence = SEEK_SET;
  record.l_start = static_cast<off_t>(kRunLockOffset);
  record.l_len = 1;
  // An open file description's lock goes with the descriptor's close, as
  // flock's does, not with any close of the file in the process.
  return fcntl(fd, F_OFD_SETLK, &record) == 0 ||
         (errno != EAGAIN && errno != EACCES);
}

// Takes fd's file for this run: a regular file is locked, then emptied; a
// FIFO, a terminal or a device is written as it is.
bool take_file(int fd) {
  struct stat file;
  if (fstat(fd, &file) != 0) {
    return false;
  }
  if (!S_ISREG(file.st_mode)) {
    return true;
  }
  if (!lock_or_no_locks(fd)) {
    return false;
  }
  return ftruncate(fd, 0) == 0;
}

}  // namespace

FILE* open_locked_instance_file() {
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
  if (!take_file(fd)) {
    close(fd);
    return nullptr;
  }
  FILE* fp = fdopen(fd, "w");
  if (fp == nullptr) {
    close(fd);
  }
  return fp;
}

int descriptor_of(FILE* fp) { return fileno(fp); }

int duplicate_descriptor(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

void empty_descriptor(int fd) {
  // A FIFO or a device cannot be emptied, and keeps nothing anyway.
  if (fd != -1) {
    ignore_result(ftruncate(fd, 0));
  }
}

void close_descriptor(int fd) {
  if (fd != -1) {
    close(fd);
  }
}

}  // namespace gerador

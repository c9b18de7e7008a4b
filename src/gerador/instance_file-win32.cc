#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "ignore_result.h"
#include "instance_file.h"

namespace gerador {

namespace {

constexpr char kInstanceFileName[] = "a.txt";

// Locks the agreed byte, exclusively and at once, as the Linux build does.
bool lock_run(HANDLE file) {
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(kRunLockOffset);
  where.OffsetHigh = static_cast<DWORD>(kRunLockOffset >> 32);
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                    0, 1, 0, &where) != 0;
}

}  // namespace

FILE* open_locked_instance_file() {
  // Others may read but not write while this handle lasts, and the file is
  // emptied only once the lock shows that no other run is writing it.
  const HANDLE file =
      CreateFileA(kInstanceFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  if (!lock_run(file) || !SetEndOfFile(file)) {
    CloseHandle(file);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY);
  if (fd == -1) {
    CloseHandle(file);
    return nullptr;
  }
  FILE* fp = _fdopen(fd, "w");
  if (fp == nullptr) {
    _close(fd);
  }
  return fp;
}

int descriptor_of(FILE* fp) { return _fileno(fp); }

int duplicate_descriptor(int fd) { return _dup(fd); }

void empty_descriptor(int fd) {
  if (fd != -1) {
    ignore_result(_chsize(fd, 0));
  }
}

void close_descriptor(int fd) {
  if (fd != -1) {
    _close(fd);
  }
}

}  // namespace gerador

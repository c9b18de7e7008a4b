// Preloaded into a program by a test: every fsync adds a byte to the file
// that FSYNC_COUNT names, so that the test can count them.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real_fsync =
      reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  const char* const count = std::getenv("FSYNC_COUNT");
  if (count != nullptr) {
    const int log =
        open(count, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log >= 0) {
      const char mark = '.';
      if (write(log, &mark, 1) != 1) {
        std::abort();
      }
      close(log);
    }
  }
  return real_fsync(fd);
}

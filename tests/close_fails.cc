// Preloaded into a program by a test: the close of a.txt, or of any file in
// the folder that CLOSE_FAILS_IN names, closes the file and then reports a
// failure, as the close on a network file system reports a writeback that
// failed.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int fclose(FILE* stream) {
  using Fclose = int (*)(FILE*);
  static const Fclose real_fclose =
      reinterpret_cast<Fclose>(dlsym(RTLD_NEXT, "fclose"));
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
  char target[4096] = {};
  const ssize_t length = readlink(link, target, sizeof target - 1);
  const char kName[] = "/a.txt";
  const size_t name_length = sizeof kName - 1;
  const char* const folder = std::getenv("CLOSE_FAILS_IN");
  const bool instance =
      folder != nullptr
          ? length > 0 &&
                std::strncmp(target, folder, std::strlen(folder)) == 0 &&
                target[std::strlen(folder)] == '/'
          : length >= static_cast<ssize_t>(name_length) &&
                std::memcmp(target + length - name_length, kName,
                            name_length) == 0;
  const int closed = real_fclose(stream);
  if (!instance) {
    return closed;
  }
  errno = EIO;
  return EOF;
}

#include <fcntl.h>
#include <unistd.h>

#include "machine.h"
#include "output_file.h"

namespace gerador {

FILE* create_new_file(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    return nullptr;
  }
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    errno = error;
  }
  return file;
}

void remove_now(const char* path) { unlink(path); }

// Where the system names it: a pipe or a socket there names no file, and
// is then no file's twin.
std::string standard_input_path() { return "/dev/stdin"; }

}  // namespace gerador

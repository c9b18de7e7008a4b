#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "output_file.h"

namespace gerador {

FILE* create_new_file(const std::string& path) {
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    return nullptr;
  }
  FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    _unlink(path.c_str());
    errno = error;
  }
  return file;
}

// Windows gives a file renamed over another the permissions of its
// folder, which the replaced file had too.
void keep_mode_and_owner(FILE*, const std::string&) {}

void remove_now(const char* path) { _unlink(path); }

// Windows gives standard input no path to compare.
std::string standard_input_path() { return ""; }

}  // namespace gerador

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ignore_result.h"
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

void keep_mode_and_owner(FILE* file, const std::string& replaced) {
  struct stat was;
  if (stat(replaced.c_str(), &was) != 0) {
    return;
  }
  const int fd = fileno(file);
  // The owner first: a change of owner clears the set-ID bits, which a
  // copy does not take anyway. One who may not give the file away may
  // still give it the group, if a member of it.
  if (fchown(fd, was.st_uid, was.st_gid) != 0) {
    ignore_result(fchown(fd, static_cast<uid_t>(-1), was.st_gid));
  }
  // Where the group could not be kept, its readers are not the file's:
  // they get nothing.
  struct stat now;
  const bool same_group = fstat(fd, &now) == 0 && now.st_gid == was.st_gid;
  ignore_result(fchmod(fd, was.st_mode & (same_group ? 0777 : 0707)));
}

void remove_now(const char* path) { unlink(path); }

// Where the system names it: a pipe or a socket there names no file, and
// is then no file's twin.
std::string standard_input_path() { return "/dev/stdin"; }

}  // namespace gerador

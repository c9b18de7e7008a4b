#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "machine.h"

namespace gerador {

namespace {

// The system's errors whose C library translation is missing or vaguer
// than the one Linux gives for the same failure.
struct Translation {
  unsigned long system_error;
  int error;
};
constexpr Translation kTranslations[] = {
    {ERROR_DISK_FULL, ENOSPC},      {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_ACCESS_DENIED, EACCES},  {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST}, {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_DIRECTORY, ENOTDIR},     {ERROR_INVALID_NAME, ENOENT},
};

int translated(unsigned long system_error, int otherwise) {
  for (const Translation& translation : kTranslations) {
    if (translation.system_error == system_error) {
      return translation.error;
    }
  }
  return otherwise;
}

}  // namespace

bool is_terminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

int64_t regular_file_size(FILE* stream) {
  struct _stat64 status;
  if (_fstat64(_fileno(stream), &status) != 0 ||
      (status.st_mode & _S_IFMT) != _S_IFREG) {
    return -1;
  }
  return static_cast<int64_t>(status.st_size);
}

FILE* open_descriptor_copy(int descriptor) {
  const int copy = _dup(descriptor);
  if (copy < 0) {
    return nullptr;
  }
  _setmode(copy, _O_BINARY);
  FILE* stream = _fdopen(copy, "wb");
  if (stream == nullptr) {
    const int error = errno;
    _close(copy);
    errno = error;
  }
  return stream;
}

unsigned long process_number() { return static_cast<unsigned long>(_getpid()); }

int last_error() {
  // Where a call into the system failed, the C library leaves the system's
  // error in _doserrno, and EINVAL in errno for the errors it has no
  // translation of, a full disk among them.
  const int error = errno;
  return error == EINVAL ? translated(_doserrno, error) : error;
}

int last_write_error() {
  const int error = last_error();
  return error == EINVAL && _doserrno == ERROR_SUCCESS ? ENOSPC : error;
}

int error_of(const std::error_code& code) {
  if (code.category() != std::system_category()) {
    return code.value();
  }
  const std::error_condition condition = code.default_error_condition();
  return translated(static_cast<unsigned long>(code.value()),
                    condition.category() == std::generic_category()
                        ? condition.value()
                        : EIO);
}

std::string error_text(int error) { return std::strerror(error); }

}  // namespace gerador

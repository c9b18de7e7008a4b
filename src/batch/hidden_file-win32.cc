/*
 * Writes each file under a hidden name in its final folder and renames it once whole. open_folder
 * comes first, since it sets the folder path and the sync flag that the later calls read.
 * create_hidden_file then opens the stream, and the caller ends with put_in_place or abandon. An
 * empty hidden_name means there is nothing on disk to remove.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <system_error>

#include "hidden_file.h"
#include "machine.h"
#include "message.h"

namespace gerador {

namespace {

// Set once, before any worker starts.
bool sync_files = false;

Result system_failure(const std::string& what) {
  return failed(what, last_error());
}

Result remove_hidden_name(HiddenFile* file) {
  // The path is built before the name is cleared. A file already gone (ENOENT) counts as removed.
  const std::string hidden = entry_path(file->hidden_name);
  file->hidden_name.clear();
  if (std::remove(hidden.c_str()) != 0 && errno != ENOENT) {
    return system_failure("cannot remove the hidden file " + hidden);
  }
  return done();
}

}  // namespace

// Windows has no folder descriptor to hold: the files are reached by path,
// and a folder that holds open files cannot be moved meanwhile.
Result open_folder(const std::string& path, bool sync) {
  sync_files = sync;
  return make_folder(path);
}

Result create_hidden_file(const std::string& name, size_t slot,
                          HiddenFile* file) {
  file->name = name;
  file->slot = slot;
  int fd = -1;
  // _O_EXCL refuses a name that exists, so with attempt 0 taken (EEXIST) the loop tries attempt 1,
  // and so on; another error ends it.
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    file->hidden_name = hidden_name_of(name, slot, attempt);
    // Binary, so that a line break is written as one byte, as on Linux.
    fd =
        _open(entry_path(file->hidden_name).c_str(),
              _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno != EEXIST) {
      const Result failure =
          system_failure("cannot create a file in its folder");
      file->hidden_name.clear();
      return failure;
    }
  }
  file->fp = _fdopen(fd, "wb");
  if (file->fp == nullptr) {
    // The failure is recorded before the cleanup calls can overwrite its cause. The descriptor is
    // still ours here, and Windows would not delete the file while it is open.
    const Result failure = system_failure("cannot create a file in its folder");
    _close(fd);
    remove_hidden_name(file);
    return failure;
  }
  return done();
}

Result put_in_place(HiddenFile* file) {
  Result result =
      std::fflush(file->fp) == 0 ? done() : failed("", last_write_error());
  if (result.done() && sync_files && _commit(_fileno(file->fp)) != 0) {
    result = system_failure("cannot sync");
  }
  if (!result.done()) {
    return with_removal(result, abandon(file));
  }
  // Closed before the move, because Windows refuses to rename a file the C runtime holds open.
  const int closed = std::fclose(file->fp);
  file->fp = nullptr;
  if (closed != 0) {
    result = failed("", last_write_error());
  } else if (!MoveFileExA(entry_path(file->hidden_name).c_str(),
                          entry_path(file->name).c_str(),
                          MOVEFILE_REPLACE_EXISTING |
                              (sync_files ? MOVEFILE_WRITE_THROUGH : 0))) {
    result = failed("cannot put the file in place",
                    error_of(std::error_code(static_cast<int>(GetLastError()),
                                             std::system_category())));
  }
  if (!result.done()) {
    // The stream is already closed on this path, so only the name is left to remove.
    return with_removal(result, remove_hidden_name(file));
  }
  file->hidden_name.clear();
  return done();
}

Result abandon(HiddenFile* file) {
  if (file->fp != nullptr) {
    std::fclose(file->fp);
    file->fp = nullptr;
  }
  return file->hidden_name.empty() ? done() : remove_hidden_name(file);
}

// Windows gives a fault no handler here.
void remove_hidden_files_at_fault() {}

}  // namespace gerador

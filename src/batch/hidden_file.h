// An instance's file while it is written: hidden until whole, then given
// its name in one step, in a folder held open for the whole batch, so that
// nothing half-written ever stands under an instance's name.
#ifndef GERADOR_HIDDEN_FILE_H_
#define GERADOR_HIDDEN_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>

#include "result.h"

namespace gerador {

// The most files written at once: one a worker.
constexpr size_t kMostFilesAtOnce = 4096;

// Creates the folder, and the folders above it, where missing, and holds it
// open for the files below: they land in it, and are removed from it, even
// where it is moved or renamed meanwhile. An empty path is the current
// folder. With sync, each file reaches the disk before it takes its name,
// and the name before the file is said to be in place. Call once, before
// any file is made.
Result open_folder(const std::string& path, bool sync);

// The path of a name in a folder, as the user gave the folder ("" for the
// current one).
std::string path_in_folder(const std::string& folder, const std::string& name);

struct HiddenFile {
  FILE* fp = nullptr;
  std::string name;  // the name it takes once whole
  size_t slot = 0;
  // The name it has while it is written, empty while it has none.
  std::string hidden_name;
};

// Starts a file that will take `name` in the folder, for the worker of this
// slot (below kMostFilesAtOnce), which must make every call for it. Where
// the system allows, the file has no name at all until it is whole; else
// it is made under a hidden name of this process's own, ".NAME.PID-SLOT-K".
// Returns a failure naming the cause, or stopped during a fault.
Result create_hidden_file(const std::string& name, size_t slot,
                          HiddenFile* file);

// Closes the whole file and gives it its name, replacing a file of that
// name. On failure the file is removed.
Result put_in_place(HiddenFile* file);

// Closes and removes a file that is not whole. Fails only when its hidden
// name cannot be removed, with a message that names it.
Result abandon(HiddenFile* file);

// For a fault's signal handler: no file takes a name from now on, and
// every hidden file is removed, once the workers that are giving one a
// name have done so. Safe in a signal handler.
void remove_hidden_files_at_fault();

// The platform's part of the above.

// Creates the folder and those above it where missing, and remembers its
// path for entry_path.
Result make_folder(const std::string& path);

// The path of a name in that folder, for messages, and for a system that
// reaches files only by path.
std::string entry_path(const std::string& name);

// The hidden name of attempt k at a file that will take `name`.
std::string hidden_name_of(const std::string& name, size_t slot, unsigned k);

}  // namespace gerador

#endif  // GERADOR_HIDDEN_FILE_H_

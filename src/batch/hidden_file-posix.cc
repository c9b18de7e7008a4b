#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "hidden_file.h"
#include "machine.h"
#include "message.h"

namespace gerador {

namespace {

// Set once, before any worker starts.
int folder = -1;
bool sync_files = false;
// Files start unnamed (O_TMPFILE) and are linked into the folder once
// whole, so that even SIGKILL leaves nothing behind.
bool unnamed_files = false;

// What a fault's handler must know of each worker's file. A worker marks
// its slot kNaming before it gives its file a name, and then looks at
// `faulted`; the handler sets `faulted` and then looks at the slots. So
// either the worker sees the fault and names nothing, or the handler sees
// the slot and waits for the naming to end before it removes the name.
enum NameState : int {
  kNoName,  // no hidden name, or one already taken away
  kNaming,  // a hidden name is being given or is being replaced
  kNamed,   // the file has the hidden name in `name`
};
constexpr size_t kNameRoom = 128;
struct FaultSlot {
  std::atomic<int> state{kNoName};
  // Raised before `name` is written, so that a handler that read the name
  // while it changed sees that it did.
  std::atomic<uint32_t> generation{0};
  std::atomic<char> name[kNameRoom];
};
FaultSlot slots[kMostFilesAtOnce];
std::atomic<bool> faulted{false};
// The slot of the worker on this thread, for a fault raised on it.
thread_local size_t own_slot = kMostFilesAtOnce;

// A worker still naming its file when a fault comes is waited for this
// long at most: a rename or a link takes microseconds.
constexpr long kNamingWaitNanoseconds = 1000000;
constexpr int kNamingWaits = 2000;

// False, naming nothing, once a fault is being handled.
bool begin_naming(size_t slot, const std::string& hidden_name) {
  FaultSlot& fault_slot = slots[slot];
  own_slot = slot;
  fault_slot.generation.fetch_add(1);
  size_t k = 0;
  for (; k < hidden_name.size() && k + 1 < kNameRoom; ++k) {
    fault_slot.name[k].store(hidden_name[k], std::memory_order_relaxed);
  }
  fault_slot.name[k].store('\0', std::memory_order_relaxed);
  fault_slot.state.store(kNaming);
  if (faulted.load()) {
    fault_slot.state.store(kNoName);
    return false;
  }
  return true;
}

void end_naming(size_t slot, NameState state) {
  slots[slot].state.store(state);
}

void remove_slot_name(FaultSlot* slot) {
  const uint32_t generation = slot->generation.load();
  if (slot->state.load() == kNoName) {
    return;
  }
  char name[kNameRoom];
  for (size_t k = 0; k < kNameRoom; ++k) {
    name[k] = slot->name[k].load(std::memory_order_relaxed);
  }
  name[kNameRoom - 1] = '\0';
  // A name that changed meanwhile belongs to a file its worker has already
  // put in place or removed.
  if (slot->generation.load() == generation) {
    unlinkat(folder, name, 0);
  }
}

Result system_failure(const std::string& what) {
  return failed(what, last_error());
}

// Removes the hidden name; a failure names the file left behind.
Result remove_hidden_name(HiddenFile* file) {
  const int removed = unlinkat(folder, file->hidden_name.c_str(), 0);
  const int cause = errno;
  const std::string hidden = file->hidden_name;
  file->hidden_name.clear();
  end_naming(file->slot, kNoName);
  if (removed != 0 && cause != ENOENT) {
    return failed("cannot remove the hidden file " + entry_path(hidden), cause);
  }
  return done();
}

// Closes the stream; its failure, if any, keeps the first cause.
Result close_file(HiddenFile* file) {
  const int closed = std::fclose(file->fp);
  file->fp = nullptr;
  return closed == 0 ? done() : failed("", last_write_error());
}

Result sync_file(HiddenFile* file) {
  if (!sync_files) {
    return done();
  }
  return fsync(fileno(file->fp)) == 0 ? done() : system_failure("cannot sync");
}

// Links the whole unnamed file into the folder under a hidden name, the
// only way to give it a name that another file may have.
Result link_hidden_name(HiddenFile* file) {
  const std::string descriptor =
      "/proc/self/fd/" + std::to_string(fileno(file->fp));
  for (unsigned attempt = 0;; ++attempt) {
    const std::string hidden = hidden_name_of(file->name, file->slot, attempt);
    if (!begin_naming(file->slot, hidden)) {
      return stopped();
    }
    if (linkat(AT_FDCWD, descriptor.c_str(), folder, hidden.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      file->hidden_name = hidden;
      return done();
    }
    const int cause = errno;
    end_naming(file->slot, kNoName);
    if (cause != EEXIST) {
      return failed("cannot name the file in its folder", cause);
    }
  }
}

Result put_in_place_named(HiddenFile* file) {
  Result result = close_file(file);
  if (result.done() && renameat(folder, file->hidden_name.c_str(), folder,
                                file->name.c_str()) != 0) {
    result = system_failure("cannot put the file in place");
  }
  if (!result.done()) {
    return with_removal(result, remove_hidden_name(file));
  }
  file->hidden_name.clear();
  end_naming(file->slot, kNoName);
  return done();
}

}  // namespace

Result open_folder(const std::string& path, bool sync) {
  const Result made = make_folder(path);
  if (!made.done()) {
    return made;
  }
  folder = open(path.empty() ? "." : path.c_str(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return system_failure("cannot open the folder " + path);
  }
  sync_files = sync;
#ifdef O_TMPFILE
  const int probe =
      openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  if (probe >= 0) {
    close(probe);
    unnamed_files = access("/proc/self/fd", X_OK) == 0;
  }
#endif
  return done();
}

Result create_hidden_file(const std::string& name, size_t slot,
                          HiddenFile* file) {
  file->name = name;
  file->slot = slot;
  file->hidden_name.clear();
  int fd = -1;
#ifdef O_TMPFILE
  if (unnamed_files) {
    fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
      return system_failure("cannot create a file in its folder");
    }
  }
#endif
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    const std::string hidden = hidden_name_of(name, slot, attempt);
    if (!begin_naming(slot, hidden)) {
      return stopped();
    }
    fd = openat(folder, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                kNewFileMode);
    if (fd < 0) {
      const int cause = errno;
      end_naming(slot, kNoName);
      if (cause != EEXIST) {
        return failed("cannot create a file in its folder", cause);
      }
    } else {
      file->hidden_name = hidden;
      end_naming(slot, kNamed);
    }
  }
  file->fp = fdopen(fd, "w");
  if (file->fp == nullptr) {
    const int cause = errno;
    close(fd);
    if (!file->hidden_name.empty()) {
      remove_hidden_name(file);
    }
    return failed("cannot create a file in its folder", cause);
  }
  return done();
}

Result put_in_place(HiddenFile* file) {
  Result result =
      std::fflush(file->fp) == 0 ? done() : failed("", last_write_error());
  if (result.done()) {
    result = sync_file(file);
  }
  if (result.done() && file->hidden_name.empty()) {
    result = link_hidden_name(file);
  }
  if (!result.done()) {
    return with_removal(result, abandon(file));
  }
  result = put_in_place_named(file);
  if (result.done() && sync_files && fsync(folder) != 0) {
    return system_failure("cannot sync the folder");
  }
  return result;
}

Result abandon(HiddenFile* file) {
  if (file->fp != nullptr) {
    std::fclose(file->fp);
    file->fp = nullptr;
  }
  return file->hidden_name.empty() ? done() : remove_hidden_name(file);
}

void remove_hidden_files_at_fault() {
  faulted.store(true);
  const struct timespec pause = {0, kNamingWaitNanoseconds};
  for (size_t slot = 0; slot < kMostFilesAtOnce; ++slot) {
    // The handler's own thread cannot finish its naming: it is here.
    for (int wait = 0; slot != own_slot && wait < kNamingWaits &&
                       slots[slot].state.load() == kNaming;
         ++wait) {
      nanosleep(&pause, nullptr);
    }
  }
  for (FaultSlot& slot : slots) {
    remove_slot_name(&slot);
  }
}

}  // namespace gerador

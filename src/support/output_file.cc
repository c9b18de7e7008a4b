#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "machine.h"

namespace gerador {

namespace {

namespace fs = std::filesystem;

// As many links in a row as Linux follows before it says ELOOP.
constexpr int kMostLinks = 40;

// The temporary under way, for remove_unfinished_output: `named` is set
// only while `temporary` holds a whole name, so a handler never reads one
// half written.
constexpr size_t kTemporaryRoom = 4096;
char temporary_name[kTemporaryRoom];
std::atomic<bool> temporary_named{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler reads it");

// Names the temporary for remove_unfinished_output; false, naming none,
// for a path too long to keep, which is then not made.
bool name_unfinished_output(const std::string& path, bool tracked) {
  if (path.size() >= kTemporaryRoom) {
    return false;
  }
  if (!tracked) {
    return true;
  }
  path.copy(temporary_name, path.size());
  temporary_name[path.size()] = '\0';
  temporary_named.store(true);
  return true;
}

void forget_unfinished_output(bool tracked) {
  if (tracked) {
    temporary_named.store(false);
  }
}

// The file that path finally names, its symbolic links followed, even
// where the last one points to a file yet to be made.
bool follow_links(const std::string& path, fs::path* target, int* error) {
  *target = fs::path(path);
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    std::error_code failure;
    const fs::file_status status = fs::symlink_status(*target, failure);
    if (failure || !fs::is_symlink(status)) {
      return true;
    }
    const fs::path link = fs::read_symlink(*target, failure);
    if (failure) {
      *error = error_of(failure);
      return false;
    }
    *target = link.is_absolute() ? link : target->parent_path() / link;
  }
  *error = ELOOP;
  return false;
}

// The input among `inputs` that is the same file as target, or nullptr.
const std::string* same_input(const fs::path& target,
                              const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    const std::string reached = input == "-" ? standard_input_path() : input;
    std::error_code failure;
    if (!reached.empty() && fs::equivalent(reached, target, failure) &&
        !failure) {
      return &input;
    }
  }
  return nullptr;
}

std::string cannot_write(const std::string& path, int error) {
  return "cannot write " + path + ": " + error_text(error);
}

// A device, a FIFO or a terminal: nothing to rename over, so the text
// goes straight to it.
std::string write_straight(const std::string& path, const fs::path& target,
                           const MakeText& text) {
  FILE* file = std::fopen(target.string().c_str(), "wb");
  if (file == nullptr) {
    return cannot_write(path, last_error());
  }
  const int error = write_and_close(file, text);
  return error == 0 ? "" : cannot_write(path, error);
}

// The longest name of a file in a folder, in bytes, on the systems and
// file systems the programs meet.
constexpr size_t kLongestFileName = 255;

// The name of the temporary beside target: "NAME.tmp-PID", or with
// "-ATTEMPT" after, its NAME cut short where the whole would be longer
// than a folder takes, so that any name that fits has a temporary that
// fits. A cut falls between the characters of a UTF-8 name.
fs::path temporary_beside(const fs::path& target, unsigned attempt) {
  std::string suffix = ".tmp-" + std::to_string(process_number());
  if (attempt != 0) {
    suffix += "-" + std::to_string(attempt);
  }
  std::string name = target.filename().string();
  if (name.size() + suffix.size() > kLongestFileName) {
    size_t cut = kLongestFileName - suffix.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) {
      --cut;
    }
    name.resize(cut);
  }
  return target.parent_path() / (name + suffix);
}

// A temporary beside target, renamed over it once whole; a file it
// replaces lends it its permissions and owner.
std::string write_and_rename(const std::string& path, const fs::path& target,
                             const MakeText& text, bool tracked) {
  FILE* file = nullptr;
  std::string temporary;
  for (unsigned attempt = 0; file == nullptr; ++attempt) {
    temporary = temporary_beside(target, attempt).string();
    if (!name_unfinished_output(temporary, tracked)) {
      return cannot_write(path, ENAMETOOLONG);
    }
    file = create_new_file(temporary);
    if (file == nullptr) {
      const int error = last_error();
      forget_unfinished_output(tracked);
      if (error != EEXIST) {
        return cannot_write(path, error);
      }
    }
  }
  keep_mode_and_owner(file, target.string());
  int error = write_and_close(file, text);
  if (error == 0) {
    std::error_code failure;
    fs::rename(temporary, target, failure);
    error = failure ? error_of(failure) : 0;
  }
  if (error != 0) {
    std::remove(temporary.c_str());
  }
  forget_unfinished_output(tracked);
  return error == 0 ? "" : cannot_write(path, error);
}

}  // namespace

int write_and_close(FILE* file, const MakeText& make) {
  int write_error = make(file);
  if (write_error == 0 && std::fflush(file) != 0) {
    write_error = last_write_error();
  }
  const bool written = write_error == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written) {
    return write_error;
  }
  return closed ? 0 : last_write_error();
}

std::string write_output_file(const std::string& path, const std::string& text,
                              const std::vector<std::string>& inputs) {
  return write_output_file(
      path,
      [&text](FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size()
                   ? 0
                   : last_write_error();
      },
      inputs, true);
}

std::string write_output_file(const std::string& path, const MakeText& text,
                              const std::vector<std::string>& inputs,
                              bool tracked) {
  fs::path target;
  int error = 0;
  if (!follow_links(path, &target, &error)) {
    return cannot_write(path, error);
  }
  if (const std::string* input = same_input(target, inputs)) {
    return "will not write " + path + ": it is " +
           (*input == "-" ? "standard input" : *input) +
           ", which it would replace";
  }
  std::error_code failure;
  const fs::file_status status = fs::status(target, failure);
  if (fs::is_directory(status)) {
    return cannot_write(path, EISDIR);
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return write_straight(path, target, text);
  }
  return write_and_rename(path, target, text, tracked);
}

void remove_unfinished_output() {
  if (temporary_named.load()) {
    remove_now(temporary_name);
  }
}

}  // namespace gerador

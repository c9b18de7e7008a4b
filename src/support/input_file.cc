/*
 * Opens an input path as a stdio stream and turns a failure into an errno value and its message.
 */
#include "input_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "machine.h"

namespace gerador {

FILE* open_input(const std::string& path, std::string* error, int* cause) {
  if (path == "-") {
    return stdin;
  }
  int why = 0;
  std::error_code failure;
  FILE* file = nullptr;
  // Checked before fopen, which can open a folder on Linux and leave the failure to the first
  // read. If the check itself fails it gives false, and fopen reports the cause.
  if (std::filesystem::is_directory(path, failure)) {
    why = EISDIR;
    *error = read_failure_text(path, why);
  } else {
    file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      why = last_error();
      *error = "cannot open it: " + error_text(why);
    }
  }
  if (cause != nullptr) {
    *cause = why;
  }
  return file;
}

std::string read_failure_text(const std::string& path, int error) {
  if (path == "-" && error == EBADF) {
    return "cannot read it: standard input is closed";
  }
  return "cannot read it: " + error_text(error);
}

}  // namespace gerador

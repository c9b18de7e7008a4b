#include "input_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "machine.h"

namespace gerador {

FILE* open_input(const std::string& path, std::string* error) {
  if (path == "-") {
    return stdin;
  }
  std::error_code failure;
  if (std::filesystem::is_directory(path, failure)) {
    *error = read_failure_text(path, EISDIR);
    return nullptr;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot open it: " + error_text(last_error());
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

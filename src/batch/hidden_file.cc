#include "hidden_file.h"

#include <filesystem>
#include <system_error>

#include "machine.h"

namespace gerador {

namespace {

// Set once, before any worker starts.
std::string folder_path;

}  // namespace

Result make_folder(const std::string& path) {
  folder_path = path;
  if (path.empty()) {
    return done();
  }
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(path, error);
  if (!error && !fs::is_directory(path, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  // A link to nothing "exists" to mkdir, which then says so: the true
  // cause is where the link leads.
  std::error_code unread;
  if (error == std::errc::file_exists &&
      fs::is_symlink(fs::symlink_status(path, unread))) {
    return failed("cannot create the folder " + path + ": it is a link to " +
                      fs::read_symlink(path, unread).string() +
                      ", which names no file",
                  0);
  }
  return error ? failed("cannot create the folder " + path, error_of(error))
               : done();
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty()) {
    return name;
  }
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string entry_path(const std::string& name) {
  return path_in_folder(folder_path, name);
}

std::string hidden_name_of(const std::string& name, size_t slot, unsigned k) {
  // This process's own: another run's hidden file, or one that a SIGKILL
  // left, is never taken over.
  return "." + name + "." + std::to_string(process_number()) + "-" +
         std::to_string(slot) + "-" + std::to_string(k);
}

}  // namespace gerador

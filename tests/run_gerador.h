// Runs the built program as a user would, in a directory of its own.
#ifndef GERADOR_TESTS_RUN_GERADOR_H_
#define GERADOR_TESTS_RUN_GERADOR_H_

#include <functional>
#include <string>
#include <vector>

namespace gerador_test {

// A fresh directory under the system's temporary one, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory the program runs in; a.txt is written here.
  const std::string& work() const { return work_; }
  std::string path(const std::string& name) const { return work_ + "/" + name; }

 private:
  std::string root_;
  std::string work_;
};

struct RunOptions {
  std::string input;                     // standard input, as a file
  std::string input_path;                // or this file instead, such as a
                                         // FIFO that the test writes to
  bool close_stdout = false;             // started with standard output
                                         // closed, as `>&-` starts it
  std::vector<std::string> command;      // put in front of the program
  std::vector<std::string> environment;  // NAME=value, added
  long address_space_limit = 0;          // bytes, 0 for none
  long file_size_limit = 0;              // bytes, 0 for none
  long stack_limit = 0;                  // bytes, 0 for none; also the
                                         // stack of every new thread
  std::vector<int> ignored_signals;      // ignored from the start, as
                                         // nohup ignores SIGHUP
  int signal_once_writing = 0;           // sent as soon as a.txt grows
  // Called once the program is started, with the path its standard output
  // goes to; the run is waited for when it returns.
  std::function<void(const std::string& output_path)> while_running;
};

struct RunResult {
  int exit_status = -1;  // -1 when the program did not exit by itself
  int signal = 0;        // the signal that ended it, if one did
  std::string output;    // all it wrote to standard output
};

// Puts the signal dispositions and mask of a child about to run the program
// back to what a user's shell gives a command it starts: every signal at its
// default and none blocked, whatever the test runner set.
void reset_signals_as_a_shell_does();

// False under AddressSanitizer, which needs more address space than a limit
// leaves: RunOptions::address_space_limit is then not applied to the run.
bool address_space_limits_apply();

// The built program's path.
std::string gerador_path();

// Runs the program in dir.work() and waits for it to end, killing it after
// a minute. Runs may nest: one may be made from another's while_running. With
// signal_once_writing, the signal is sent the moment a.txt is seen to hold
// something; a program that ends before that gets none.
RunResult run_gerador(const TempDir& dir, const RunOptions& options);

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// Splits at single spaces, as the instance file is written: every token is
// followed by one space, so nothing follows the last one.
std::vector<std::string> tokens(const std::string& text);

}  // namespace gerador_test

#endif  // GERADOR_TESTS_RUN_GERADOR_H_

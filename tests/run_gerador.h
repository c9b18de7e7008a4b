// Runs the built program as a user would, in a directory of its own.
#ifndef GERADOR_TESTS_RUN_GERADOR_H_
#define GERADOR_TESTS_RUN_GERADOR_H_

#include <sys/types.h>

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
  std::vector<std::string> arguments;    // given to the program
  std::vector<std::string> environment;  // NAME=value, added
  long address_space_limit = 0;          // bytes, 0 for none
  long file_size_limit = 0;              // bytes, 0 for none
  long stack_limit = 0;                  // bytes, 0 for none; also the
                                         // stack of every new thread
  std::vector<int> ignored_signals;      // ignored from the start, as
                                         // nohup ignores SIGHUP
  int signal_once_writing = 0;           // sent while held mid-write
  bool signal_a_helper_thread = false;   // to a thread other than the
                                         // first, instead of the process
  // Called while the program is held still mid-write.
  std::function<void()> while_held_writing;
  // Called once the program is started, with the path its standard output
  // goes to; the run is waited for when it returns.
  std::function<void(const std::string& output_path)> while_running;
};

struct RunResult {
  int exit_status = -1;       // -1 when the program did not exit by itself
  int signal = 0;             // the signal that ended it, if one did
  std::string output;         // all it wrote to standard output
  bool held_writing = false;  // held still while it wrote a.txt
};

// Holds the process still with SIGSTOP once the file at path holds
// something while the process has it open, that is mid-write; true then.
// False, with the status it ended with in *status, when it ends first or
// closes the file before it can be held. Resume it with SIGCONT.
bool hold_once_writing(pid_t pid, const std::string& path, int* status);

// A thread of the process other than its first, or 0 when it has none.
pid_t helper_thread_of(pid_t pid);

// Puts the signal dispositions and mask of a child about to run the program
// back to what a user's shell gives a command it starts: every signal at its
// default and none blocked, whatever the test runner set.
void reset_signals_as_a_shell_does();

// The built program's path.
std::string gerador_path();

// Runs the program in dir.work() and waits for it to end, killing it after
// a minute. Runs may nest: one may be made from another's while_running.
// With signal_once_writing or while_held_writing, the program is held
// still mid-write, the signal sent and the call made, then let go on; a
// program that ends first is not held, and held_writing says so.
RunResult run_gerador(const TempDir& dir, const RunOptions& options);

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// Splits at single spaces, as the instance file is written: every token is
// followed by one space, so nothing follows the last one.
std::vector<std::string> tokens(const std::string& text);

}  // namespace gerador_test

#endif  // GERADOR_TESTS_RUN_GERADOR_H_

// The final wait on a real terminal: the program runs in a pseudo-terminal
// and keys are typed into it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "run_gerador.h"

namespace {

using gerador_test::TempDir;
using std::chrono::milliseconds;

const milliseconds kPatience(10000);
const milliseconds kStep(10);

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program on the slave side of a pseudo-terminal; the test types on the
// master side and keeps a slave descriptor of its own to watch the settings.
class TerminalRun {
 public:
  explicit TerminalRun(const TempDir& dir) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    tcgetattr(slave_, &before_);
    std::fflush(nullptr);
    const int test_stderr = dup(STDERR_FILENO);
    child_ = fork();
    if (child_ == 0) {
      close(master_);
      login_tty(slave_);
      gerador_test::reset_signals_as_a_shell_does();
      // Sanitizer reports go to the test's log, not into the terminal.
      dup2(test_stderr, STDERR_FILENO);
      if (chdir(dir.work().c_str()) != 0) _exit(126);
      setenv("ASAN_OPTIONS", "exitcode=99", 1);
      setenv("UBSAN_OPTIONS", "exitcode=99", 1);
      const std::string path = gerador_test::gerador_path();
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(test_stderr);
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~TerminalRun() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // True once the terminal has left line mode, that is once the program
  // waits for its key.
  bool waits_for_key() {
    return poll_until([this] {
      termios now;
      return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) == 0;
    });
  }

  bool still_running() {
    discard_screen();
    ended_ = ended_ || waitpid(child_, &status_, WNOHANG) == child_;
    return !ended_;
  }

  // Waits for the program to end; false when it does not.
  bool ended() {
    return poll_until([this] {
      discard_screen();
      ended_ = ended_ || waitpid(child_, &status_, WNOHANG) == child_;
      return ended_;
    });
  }

  void kill_with(int signal_number) { kill(child_, signal_number); }

  // Holds the program still once it writes a.txt at path; false when it
  // ends first or does not start. resume() lets it go on.
  bool held_writing(const std::string& path) {
    discard_screen();
    if (!gerador_test::hold_once_writing(child_, path, &status_)) {
      ended_ = waitpid(child_, &status_, WNOHANG) != 0;
      return false;
    }
    return true;
  }

  void resume() { kill(child_, SIGCONT); }

  int status() const { return status_; }
  bool settings_restored() {
    termios after;
    return tcgetattr(slave_, &after) == 0 && same_settings(before_, after);
  }

  // What the next reader of the terminal, the shell, would get from a line
  // typed now.
  std::string next_line() {
    type("\n");
    std::string line;
    char c;
    pollfd input = {slave_, POLLIN, 0};
    while (poll(&input, 1, static_cast<int>(kPatience.count())) > 0 &&
           read(slave_, &c, 1) == 1) {
      line.push_back(c);
      if (c == '\n') break;
    }
    return line;
  }

 private:
  template <typename Condition>
  bool poll_until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(kStep);
    }
    return true;
  }

  // The prompt and the echo are of no interest, but a full terminal buffer
  // would stall the program.
  void discard_screen() {
    char screen[256];
    while (read(master_, screen, sizeof screen) > 0) {
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  int status_ = 0;
  termios before_ = {};
};

TEST(TerminalTest, RestOfTheLineDoesNotEndTheWaitOneKeyDoes) {
  // A key's bytes may reach the terminal in more than one piece; the rest
  // follows a moment later.
  const struct {
    const char* name;
    const char* bytes;
    const char* rest;
  } keys[] = {
      {"a letter", "x", ""},
      {"Ctrl+C", "\x03", ""},
      {"an arrow", "\x1b[A", ""},
      {"F5", "\x1b[15~", ""},
      {"an arrow in two pieces", "\x1b", "[B"},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.name);
    TempDir dir;
    TerminalRun run(dir);
    run.type("5abc\n");
    ASSERT_TRUE(run.waits_for_key());
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_TRUE(run.still_running());
    EXPECT_EQ(
        gerador_test::tokens(gerador_test::read_file(dir.path("a.txt"))).size(),
        26U);

    run.type(key.bytes);
    if (*key.rest != '\0') {
      std::this_thread::sleep_for(milliseconds(5));
      run.type(key.rest);
    }
    ASSERT_TRUE(run.ended());
    ASSERT_TRUE(WIFEXITED(run.status()));
    EXPECT_EQ(WEXITSTATUS(run.status()), 0);
    EXPECT_TRUE(run.settings_restored());
    EXPECT_EQ(run.next_line(), "\n");
  }
}

TEST(TerminalTest, SignalDuringTheWaitRestoresTheTerminal) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    TerminalRun run(dir);
    run.type("3\n");
    ASSERT_TRUE(run.waits_for_key());
    ASSERT_TRUE(run.still_running());
    run.kill_with(signal_number);
    ASSERT_TRUE(run.ended());
    ASSERT_TRUE(WIFSIGNALED(run.status()));
    EXPECT_EQ(WTERMSIG(run.status()), signal_number);
    EXPECT_TRUE(run.settings_restored());
  }
}

// The instance is whole once the wait starts, and the file is no longer
// held: another run may write it then.
TEST(TerminalTest, TheWaitHoldsNoLockOnTheFile) {
  TempDir dir;
  TerminalRun run(dir);
  run.type("3\n");
  ASSERT_TRUE(run.waits_for_key());
  gerador_test::RunOptions second;
  second.input = "4\n";
  const gerador_test::RunResult beside = gerador_test::run_gerador(dir, second);
  EXPECT_EQ(beside.exit_status, 0) << beside.output;
  EXPECT_EQ(
      gerador_test::tokens(gerador_test::read_file(dir.path("a.txt"))).size(),
      17U);
  run.type("x");
  ASSERT_TRUE(run.ended());
}

// Ctrl+C while a large instance is written: the run ends as Ctrl+C ends
// it, with nothing of the instance left and the terminal as it was.
TEST(TerminalTest, CtrlCWhileWritingLeavesTheFileEmpty) {
  TempDir dir;
  TerminalRun run(dir);
  run.type("8000\n");
  // Ctrl+C reaches the program held still, and is handled once it goes on.
  ASSERT_TRUE(run.held_writing(dir.path("a.txt")));
  run.type("\x03");
  run.resume();
  ASSERT_TRUE(run.ended());
  ASSERT_TRUE(WIFSIGNALED(run.status()));
  EXPECT_EQ(WTERMSIG(run.status()), SIGINT);
  EXPECT_EQ(gerador_test::read_file(dir.path("a.txt")), "");
  EXPECT_TRUE(run.settings_restored());
}

}  // namespace

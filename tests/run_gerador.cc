#include "run_gerador.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace gerador_test {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves terabytes of address space, so an address-space
// limit would stop it at start; its own cap on one allocation stands in.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A sanitizer's report must not pass for the program's own exit status 1.
constexpr char kSanitizerExitCode[] = "exitcode=99";
constexpr long kMebibyte = 1024 * 1024;
constexpr std::chrono::seconds kTimeLimit{60};
constexpr std::chrono::milliseconds kPollInterval{5};
// Short, so that a signal meant for a run that is writing reaches it while
// it still writes.
constexpr std::chrono::microseconds kWritingPollInterval{200};

std::string sanitizer_options(const RunOptions& options) {
  // The program reports a refused allocation itself, so the sanitizer must
  // hand back null instead of stopping it; faketime preloads a library
  // before the sanitizer's, which it would otherwise refuse.
  std::string asan = std::string("ASAN_OPTIONS=") + kSanitizerExitCode +
                     ":allocator_may_return_null=1:verify_asan_link_order=0";
  if (options.address_space_limit != 0) {
    asan += ":max_allocation_size_mb=" +
            std::to_string(options.address_space_limit / kMebibyte);
  }
  return asan;
}

[[noreturn]] void exec_child(const TempDir& dir, const RunOptions& options,
                             const std::string& input_path,
                             const std::string& output_path) {
  if (chdir(dir.work().c_str()) != 0) _exit(126);
  const int input = open(input_path.c_str(), O_RDONLY);
  const int output =
      open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (input < 0 || output < 0 || dup2(input, STDIN_FILENO) < 0 ||
      dup2(output, STDOUT_FILENO) < 0) {
    _exit(126);
  }
  close(input);
  close(output);
  if (options.close_stdout) {
    close(STDOUT_FILENO);
  }
  if (options.address_space_limit != 0 && !kSanitized) {
    const rlimit limit = {static_cast<rlim_t>(options.address_space_limit),
                          static_cast<rlim_t>(options.address_space_limit)};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (options.stack_limit != 0) {
    const rlimit limit = {static_cast<rlim_t>(options.stack_limit),
                          static_cast<rlim_t>(options.stack_limit)};
    setrlimit(RLIMIT_STACK, &limit);
  }
  if (options.file_size_limit != 0) {
    const rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                          static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // No core file, as Debian's shells start a command, for a program that
  // dies of SIGQUIT.
  rlimit core;
  if (getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &core);
  }
  reset_signals_as_a_shell_does();
  for (int signal_number : options.ignored_signals) {
    signal(signal_number, SIG_IGN);
  }
  std::vector<std::string> environment = options.environment;
  environment.push_back(sanitizer_options(options));
  environment.push_back(std::string("UBSAN_OPTIONS=") + kSanitizerExitCode);
  for (std::string& setting : environment) {
    putenv(setting.data());
  }
  std::vector<std::string> argv = options.command;
  argv.push_back(gerador_path());
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  execvp(args[0], args.data());
  std::perror(args[0]);
  _exit(127);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "gerador-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  root_ = pattern;
  work_ = root_ + "/work";
  std::filesystem::create_directory(work_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void reset_signals_as_a_shell_does() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number != SIGKILL && signal_number != SIGSTOP) {
      signal(signal_number, SIG_DFL);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

std::string gerador_path() { return GERADOR_PATH; }

RunResult run_gerador(const TempDir& dir, const RunOptions& options) {
  // Both live beside the work directory, so that a.txt is alone in it, and
  // are numbered, so that a run made while another runs has its own.
  static int runs = 0;
  const std::string number = std::to_string(++runs);
  std::string input_path = options.input_path;
  if (input_path.empty()) {
    input_path = dir.work() + "/../stdin-" + number;
    write_file(input_path, options.input);
  }
  const std::string output_path = dir.work() + "/../stdout-" + number;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("cannot start the program");
  }
  if (child == 0) {
    exec_child(dir, options, input_path, output_path);
  }
  if (options.while_running) {
    options.while_running(output_path);
  }
  // A program that hangs is ended, so that the test fails in a minute
  // instead of waiting for the test runner's own limit.
  int status = 0;
  bool held = false;
  if (options.signal_once_writing != 0 || options.while_held_writing) {
    held = hold_once_writing(child, dir.path("a.txt"), &status);
  }
  if (held) {
    if (options.while_held_writing) {
      options.while_held_writing();
    }
    if (options.signal_once_writing != 0) {
      const pid_t helper = helper_thread_of(child);
      if (options.signal_a_helper_thread && helper != 0) {
        syscall(SYS_tgkill, child, helper, options.signal_once_writing);
      } else if (!options.signal_a_helper_thread) {
        kill(child, options.signal_once_writing);
      }
    }
    kill(child, SIGCONT);
  }
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  // A program reaped while it was to be held is not waited for again.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  RunResult result;
  result.held_writing = held;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.output = read_file(output_path);
  return result;
}

namespace {

// True when the process has the file at path open.
bool holds_open(pid_t pid, const std::string& path) {
  const std::filesystem::path wanted = std::filesystem::canonical(path);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable) == wanted) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool hold_once_writing(pid_t pid, const std::string& path, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, status, WNOHANG) == pid) {
      return false;
    }
    struct stat instance;
    if (stat(path.c_str(), &instance) == 0 && instance.st_size > 0) {
      kill(pid, SIGSTOP);
      if (waitpid(pid, status, WUNTRACED) != pid || !WIFSTOPPED(*status)) {
        return false;
      }
      if (holds_open(pid, path)) {
        return true;
      }
      // Already closed: the writing is over, and nothing is held.
      kill(pid, SIGCONT);
      return false;
    }
    std::this_thread::sleep_for(kWritingPollInterval);
  }
  return false;
}

pid_t helper_thread_of(pid_t pid) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", error)) {
    const pid_t thread = std::stoi(entry.path().filename().string());
    if (thread != pid) {
      return thread;
    }
  }
  return 0;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t space = text.find(' '); space != std::string::npos;
       space = text.find(' ', start)) {
    result.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  if (start < text.size()) result.push_back(text.substr(start));
  return result;
}

}  // namespace gerador_test

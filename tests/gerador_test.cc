// The program end to end: the dialogue, the file and every failure, with
// standard input redirected so that there is no final wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>

#include "run_gerador.h"

namespace {

using gerador_test::read_file;
using gerador_test::run_gerador;
using gerador_test::RunOptions;
using gerador_test::RunResult;
using gerador_test::TempDir;
using gerador_test::tokens;

const std::string kPrompt = "Digite o numero de cidades: ";
const long kGibibyte = 1024L * 1024 * 1024;

// Freezes the clock at 0 seconds, so the seed is 0.
RunOptions at_epoch(const std::string& input) {
  RunOptions options;
  options.input = input;
  options.command = {"faketime", "-f", "1970-01-01 00:00:00"};
  options.environment = {"TZ=UTC"};
  return options;
}

TEST(GeradorTest, SeedZeroInstancesByteForByte) {
  const struct {
    const char* reply;
    const char* file;
  } cases[] = {
      {"0\n", "0 "},
      {"1\n", "1 0 "},
      {"2\n", "2 0 45 45 0 "},
      {"3\n", "3 0 45 85 45 0 65 85 65 0 "},
      {"4\n", "4 0 45 85 65 45 0 57 121 85 57 0 133 65 121 133 0 "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // A longer instance from an earlier run must vanish whole.
    gerador_test::write_file(dir.path("a.txt"), std::string(100, '9'));
    const RunResult run = run_gerador(dir, at_epoch(c.reply));
    EXPECT_EQ(run.exit_status, 0) << c.reply;
    EXPECT_EQ(run.output, kPrompt) << c.reply;
    EXPECT_EQ(read_file(dir.path("a.txt")), c.file) << c.reply;
  }
}

// FNV-1a, 64 bits: enough to tell two files of megabytes apart.
uint64_t fingerprint(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    hash = (hash ^ c) * 0x100000001b3ULL;
  }
  return hash;
}

// Counts that are a multiple of no block size. The figures for 777 come
// from an independent implementation of the recurrence and the format; those
// for 1447, large enough to be filled and written by two threads, from the
// first version of this program, which did everything in one.
TEST(GeradorTest, SeedZeroLargeInstancesMatchTheirFingerprints) {
  const struct {
    const char* reply;
    size_t size;
    uint64_t fingerprint;
  } cases[] = {
      {"777\n", 2082266U, 0x4da649ba6a33b364ULL},
      {"1447\n", 7222699U, 0xb161bf87faf680c5ULL},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult run = run_gerador(dir, at_epoch(c.reply));
    ASSERT_EQ(run.exit_status, 0) << c.reply;
    const std::string file = read_file(dir.path("a.txt"));
    EXPECT_EQ(file.size(), c.size) << c.reply;
    EXPECT_EQ(fingerprint(file), c.fingerprint) << c.reply;
  }
}

// A thread's stack is as large as the stack limit; under an address-space
// limit smaller than that no second thread can be started, and the one
// thread must fill and write the very same instance alone. The sanitizers
// allow no address-space limit, so their build has neither test, rather
// than a test that cannot run.
#ifndef __SANITIZE_ADDRESS__
TEST(GeradorTest, WithoutASecondThreadTheInstanceIsTheSame) {
  TempDir dir;
  RunOptions options = at_epoch("1447\n");
  options.address_space_limit = kGibibyte;
  options.stack_limit = 2 * kGibibyte;
  const RunResult run = run_gerador(dir, options);
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(fingerprint(read_file(dir.path("a.txt"))), 0xb161bf87faf680c5ULL);
}
#endif  // __SANITIZE_ADDRESS__

TEST(GeradorTest, LargerInstanceIsWholeAndWellFormed) {
  const int n = 301;
  TempDir dir;
  RunOptions options;
  options.input = std::to_string(n);
  const RunResult run = run_gerador(dir, options);
  ASSERT_EQ(run.exit_status, 0);

  const std::string file = read_file(dir.path("a.txt"));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.back(), ' ');
  EXPECT_EQ(file.find_first_not_of("0123456789 "), std::string::npos);
  const std::vector<std::string> all = tokens(file);
  ASSERT_EQ(all.size(), 1U + n * n);
  EXPECT_EQ(all[0], std::to_string(n));
  auto entry = [&](int i, int j) { return std::stoi(all[1 + i * n + j]); };
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(entry(i, i), 0);
    for (int j = i + 1; j < n; ++j) {
      ASSERT_EQ(entry(i, j), entry(j, i)) << i << "," << j;
      ASSERT_GE(entry(i, j), 45);
      ASSERT_LE(entry(i, j), 144);
    }
  }
}

TEST(GeradorTest, RepliesAreReadAsADecimalCount) {
  const struct {
    const char* reply;
    int count;  // -1: refused
  } cases[] = {
      {"5", 5},
      {"  7", 7},
      {"\n\n3\n", 3},
      {"+4", 4},
      {"12abc\n", 12},
      {"\t-0 9", 0},
      {"abc", -1},
      {"", -1},
      {"  \n", -1},
      {"-1", -1},
      {"+", -1},
      {"- 5", -1},
      {"99999999999", -1},
      {"2147483648", -1},
      {"18446744073709551621", -1},  // 2^64 + 5
  };
  for (const auto& c : cases) {
    TempDir dir;
    RunOptions options;
    options.input = c.reply;
    const RunResult run = run_gerador(dir, options);
    const std::string file = read_file(dir.path("a.txt"));
    if (c.count < 0) {
      EXPECT_EQ(run.exit_status, 1) << '"' << c.reply << '"';
      EXPECT_EQ(run.output, kPrompt + "Numero de cidades invalido\n")
          << '"' << c.reply << '"';
      EXPECT_TRUE(std::filesystem::exists(dir.path("a.txt")));
      EXPECT_EQ(file, "") << '"' << c.reply << '"';
    } else {
      EXPECT_EQ(run.exit_status, 0) << '"' << c.reply << '"';
      EXPECT_EQ(run.output, kPrompt) << '"' << c.reply << '"';
      const std::vector<std::string> all = tokens(file);
      ASSERT_FALSE(all.empty()) << '"' << c.reply << '"';
      EXPECT_EQ(all[0], std::to_string(c.count)) << '"' << c.reply << '"';
      EXPECT_EQ(all.size(), 1U + c.count * c.count) << '"' << c.reply << '"';
    }
  }
}

TEST(GeradorTest, AskedForItsUsageItLeavesTheInstanceAlone) {
  // Once "--help" was read as the count: "Numero de cidades invalido",
  // and the user's a.txt emptied. Only these three, alone, are answered.
  const struct {
    std::vector<std::string> arguments;
    const char* starts;  // the output's start; nullptr: the run as always
  } cases[] = {
      {{"--help"}, "usage: gerador\n"}, {{"-h"}, "usage: gerador\n"},
      {{"--version"}, "gerador "},      {{"--help", "x"}, nullptr},
      {{"--verbose"}, nullptr},
  };
  for (const auto& c : cases) {
    TempDir dir;
    gerador_test::write_file(dir.path("a.txt"), "2\n0 45\n45 0\n");
    RunOptions options;
    options.arguments = c.arguments;
    options.input = "3\n";
    const RunResult run = run_gerador(dir, options);
    const std::string file = read_file(dir.path("a.txt"));
    EXPECT_EQ(run.exit_status, 0) << c.arguments[0];
    if (c.starts != nullptr) {
      EXPECT_EQ(run.output.rfind(c.starts, 0), 0U) << run.output;
      EXPECT_EQ(file, "2\n0 45\n45 0\n") << c.arguments[0];
    } else {
      EXPECT_EQ(run.output, kPrompt) << c.arguments[0];
      EXPECT_EQ(tokens(file).size(), 10U) << c.arguments[0];
    }
  }
}

TEST(GeradorTest, FileThatCannotBeOpenedEndsTheRunBeforeThePrompt) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.path("a.txt").c_str(), 0700), 0);
  RunOptions options;
  options.input = "3\n";
  const RunResult run = run_gerador(dir, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.output, "Erro ao abrir o arquivo\n");
}

// Under a 1 GiB limit none of these matrices fit. With their sizes taken in
// 32 bits, 46341 and 65536 would wrap to a few kilobytes and the fill would
// run far past the block.
TEST(GeradorTest, MatrixThatCannotBeHeldIsReportedAndLeavesTheFileEmpty) {
  for (const char* reply : {"23171", "46341", "65536", "2147483647"}) {
    TempDir dir;
    gerador_test::write_file(dir.path("a.txt"), "an earlier instance");
    RunOptions options;
    options.input = reply;
    options.address_space_limit = kGibibyte;
    const RunResult run = run_gerador(dir, options);
    EXPECT_EQ(run.exit_status, 1) << reply;
    EXPECT_EQ(run.output, kPrompt + "Memoria insuficiente\n") << reply;
    EXPECT_EQ(read_file(dir.path("a.txt")), "") << reply;
  }
}

// /dev/full fails every write: a small instance only at the close, when the
// stream's buffer is flushed, a large one already while it is written, and
// from 1024 cities on while a second thread formats it.
TEST(GeradorTest, FailedWriteIsReported) {
  for (const char* reply : {"0", "3", "400", "1100"}) {
    TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.path("a.txt").c_str()), 0);
    RunOptions options;
    options.input = reply;
    const RunResult run = run_gerador(dir, options);
    EXPECT_EQ(run.exit_status, 1) << reply;
    EXPECT_EQ(run.output, kPrompt + "Erro ao gravar o arquivo\n") << reply;
  }
}

// A file-size limit, as `ulimit -f` sets it: the write past it must fail
// like any other, not kill the program with a part of the file written.
TEST(GeradorTest, FailedWriteLeavesNoPartialInstance) {
  for (const char* reply : {"400", "1100"}) {
    TempDir dir;
    RunOptions options;
    options.input = reply;
    options.file_size_limit = 100000;
    const RunResult run = run_gerador(dir, options);
    EXPECT_EQ(run.exit_status, 1) << reply;
    EXPECT_EQ(run.output, kPrompt + "Erro ao gravar o arquivo\n") << reply;
    EXPECT_EQ(read_file(dir.path("a.txt")), "") << reply;
  }
}

// A close that fails after a whole write (a network file system reports a
// failed writeback there) must not leave the instance behind as if whole.
TEST(GeradorTest, FailedCloseAfterAWholeWriteLeavesTheFileEmpty) {
  TempDir dir;
  RunOptions options;
  options.input = "5\n";
  options.environment = {std::string("LD_PRELOAD=") + CLOSE_FAILS_PATH};
  const RunResult run = run_gerador(dir, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.output, kPrompt + "Erro ao gravar o arquivo\n");
  EXPECT_EQ(read_file(dir.path("a.txt")), "");
}

// Another program's lock on a.txt refuses the run before its prompt and
// leaves the file as it was: a flock lock, as another Linux run takes it, or
// a record lock, as the Windows build takes one under wine, on the whole
// file or on the byte both builds agree on.
TEST(GeradorTest, OtherProgramsLocksRefuseTheRun) {
  enum Lock { kFlock, kWholeFileRecord, kAgreedByteRecord };
  for (Lock lock : {kFlock, kWholeFileRecord, kAgreedByteRecord}) {
    SCOPED_TRACE(lock);
    TempDir dir;
    gerador_test::write_file(dir.path("a.txt"), "kept");
    const int held = open(dir.path("a.txt").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock record = {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    if (lock == kAgreedByteRecord) {
      record.l_start = off_t{1} << 62;
      record.l_len = 1;
    }
    if (lock == kFlock) {
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    } else {
      // This process's own lock, as wine's server holds one for a Windows
      // program.
      ASSERT_EQ(fcntl(held, F_SETLK, &record), 0);
    }
    RunOptions options;
    options.input = "3\n";
    const RunResult run = run_gerador(dir, options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, "Erro ao abrir o arquivo\n");
    EXPECT_EQ(read_file(dir.path("a.txt")), "kept");
    close(held);
  }
}

// Large enough that writing its 220 MB takes a while even on a fast
// machine, so the signal arrives while the file is being written.
const char kLargeReply[] = "8000\n";
const long kLargeCount = 8000;

// Whether the system's default action for the signal ends a process: a
// child with the default disposition sends it to itself.
bool ends_a_process_by_default(int signal_number) {
  const pid_t child = fork();
  if (child == 0) {
    gerador_test::reset_signals_as_a_shell_does();
    // No core file, as Debian's shells start a command.
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    kill(getpid(), signal_number);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status);
}

// Every signal from 1 to SIGRTMAX whose default action ends a process, sent
// while a.txt is written: it must be left empty, and the program must die
// of that signal, as a shell expects. Not SIGKILL, which no program can
// catch, nor the C library's own signals from 32 to below SIGRTMIN, which
// it does not let a program take over; SIGXFSZ is ignored, so that a write
// past the file-size limit fails instead, and the run goes on.
TEST(GeradorTest, InterruptionWhileWritingLeavesTheFileEmpty) {
  int tried = 0;
  for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
    if (signal_number == SIGKILL ||
        (signal_number >= 32 && signal_number < SIGRTMIN) ||
        !ends_a_process_by_default(signal_number)) {
      continue;
    }
    SCOPED_TRACE(std::to_string(signal_number) + " " +
                 strsignal(signal_number));
    ++tried;
    TempDir dir;
    RunOptions options;
    options.input = kLargeReply;
    options.signal_once_writing = signal_number;
    const RunResult run = run_gerador(dir, options);
    ASSERT_TRUE(run.held_writing);
    const std::string file = read_file(dir.path("a.txt"));
    if (signal_number == SIGXFSZ) {
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(std::count(file.begin(), file.end(), ' '),
                1 + kLargeCount * kLargeCount);
      continue;
    }
    EXPECT_EQ(run.signal, signal_number) << "exit status " << run.exit_status;
    EXPECT_EQ(file.size(), 0U);
  }
  // At the least 20 of the classic signals, and every real-time one.
  EXPECT_GE(tried, 20 + SIGRTMAX - SIGRTMIN + 1);
}

// A fault in the thread that formats while the other writes is left to the
// writing thread, which empties the file before the process dies of it.
TEST(GeradorTest, FaultInTheFormattingThreadLeavesTheFileEmpty) {
  TempDir dir;
  RunOptions options;
  options.input = kLargeReply;
  options.signal_once_writing = SIGSEGV;
  options.signal_a_helper_thread = true;
  const RunResult run = run_gerador(dir, options);
  ASSERT_TRUE(run.held_writing);
  EXPECT_EQ(run.signal, SIGSEGV) << "exit status " << run.exit_status;
  EXPECT_EQ(read_file(dir.path("a.txt")).size(), 0U);
}

#ifndef __SANITIZE_ADDRESS__
TEST(GeradorTest, InterruptionOfTheOneThreadWriterLeavesTheFileEmpty) {
  TempDir dir;
  RunOptions options;
  options.input = kLargeReply;
  options.signal_once_writing = SIGTERM;
  // As in WithoutASecondThreadTheInstanceIsTheSame.
  options.address_space_limit = kGibibyte;
  options.stack_limit = 2 * kGibibyte;
  const RunResult run = run_gerador(dir, options);
  ASSERT_TRUE(run.held_writing);
  EXPECT_EQ(run.signal, SIGTERM) << "exit status " << run.exit_status;
  EXPECT_EQ(read_file(dir.path("a.txt")).size(), 0U);
}
#endif  // __SANITIZE_ADDRESS__

// nohup starts a program with SIGHUP ignored: the run must go on to the end.
TEST(GeradorTest, IgnoredHangupDoesNotEndTheRun) {
  TempDir dir;
  RunOptions options;
  options.input = kLargeReply;
  options.ignored_signals = {SIGHUP};
  options.signal_once_writing = SIGHUP;
  const RunResult run = run_gerador(dir, options);
  ASSERT_TRUE(run.held_writing);
  ASSERT_EQ(run.exit_status, 0);
  const std::string file = read_file(dir.path("a.txt"));
  EXPECT_EQ(std::count(file.begin(), file.end(), ' '),
            1 + kLargeCount * kLargeCount);
}

}  // namespace

namespace {

// Polls until condition holds, for at most ten seconds.
template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A second run in the same directory must neither write into the first's
// instance nor empty it: it stops before its prompt, as for any file that
// cannot be opened.
void expect_refused_beside(const TempDir& dir) {
  RunOptions second;
  second.input = "1000\n";
  const RunResult run = run_gerador(dir, second);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.output, "Erro ao abrir o arquivo\n");
}

// Runs a second program in dir, replying "5", while a first one waits at
// its prompt; then answers the first with "3". Returns the first's result
// and puts the second's in *second.
RunResult second_run_while_the_first_waits(const TempDir& dir,
                                           RunResult* second) {
  const std::string input = dir.path("../held-input");
  EXPECT_EQ(mkfifo(input.c_str(), 0600), 0);
  RunOptions first = at_epoch("");
  first.input_path = input;
  first.while_running = [&](const std::string& output_path) {
    // Opened as the program opens its end, and held until the reply.
    const int reply = open(input.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(reply, 0);
    EXPECT_TRUE(eventually([&] { return read_file(output_path) == kPrompt; }));
    RunOptions options;
    options.input = "5\n";
    *second = run_gerador(dir, options);
    EXPECT_EQ(write(reply, "3\n", 2), 2);
    close(reply);
  };
  return run_gerador(dir, first);
}

TEST(GeradorTest, SecondRunIsRefusedWhileTheFirstWaitsAtItsPrompt) {
  TempDir dir;
  RunResult second;
  const RunResult first = second_run_while_the_first_waits(dir, &second);
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.output, "Erro ao abrir o arquivo\n");
  EXPECT_EQ(first.exit_status, 0);
  EXPECT_EQ(read_file(dir.path("a.txt")), "3 0 45 85 45 0 65 85 65 0 ");
}

// A device keeps nothing to mix up: it is neither held nor emptied, and two
// runs write to it side by side, as before.
TEST(GeradorTest, RunsSideBySideBothWriteToADevice) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/null", dir.path("a.txt").c_str()), 0);
  RunResult second;
  const RunResult first = second_run_while_the_first_waits(dir, &second);
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.output, kPrompt);
  EXPECT_EQ(first.exit_status, 0);
}

TEST(GeradorTest, SecondRunIsRefusedWhileTheFirstWrites) {
  TempDir dir;
  RunOptions first;
  first.input = kLargeReply;
  first.while_held_writing = [&] { expect_refused_beside(dir); };
  const RunResult run = run_gerador(dir, first);
  ASSERT_TRUE(run.held_writing);
  ASSERT_EQ(run.exit_status, 0);
  const std::string file = read_file(dir.path("a.txt"));
  EXPECT_EQ(file.compare(0, 5, "8000 "), 0);
  EXPECT_EQ(std::count(file.begin(), file.end(), ' '),
            1 + kLargeCount * kLargeCount);
}

// With standard output closed, the file would take its descriptor and the
// prompt with it. (Not under faketime, which opens descriptors of its own.)
TEST(GeradorTest, ClosedStandardOutputNeverReachesTheFile) {
  const struct {
    const char* reply;
    int exit_status;
    size_t tokens;
  } cases[] = {{"3\n", 0, 10}, {"abc\n", 1, 0}};
  for (const auto& c : cases) {
    TempDir dir;
    RunOptions options;
    options.input = c.reply;
    options.close_stdout = true;
    const RunResult run = run_gerador(dir, options);
    EXPECT_EQ(run.exit_status, c.exit_status) << c.reply;
    const std::string file = read_file(dir.path("a.txt"));
    EXPECT_EQ(file.find_first_not_of("0123456789 "), std::string::npos) << file;
    EXPECT_EQ(tokens(file).size(), c.tokens) << c.reply;
  }
}

// a.txt a FIFO whose reader goes away mid-instance: with SIGPIPE at its
// default the program dies of it; ignored, the write fails and is reported.
// Either way the run ends, and a FIFO is never opened again by its name,
// which would wait for a reader for ever.
TEST(GeradorTest, FifoWhoseReaderQuitsEndsTheRun) {
  for (bool sigpipe_ignored : {false, true}) {
    SCOPED_TRACE(sigpipe_ignored ? "SIGPIPE ignored" : "SIGPIPE default");
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.path("a.txt").c_str(), 0600), 0);
    // Open before the program, so that its open does not wait for one.
    const int reader =
        open(dir.path("a.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    RunOptions options;
    options.input = "400\n";
    if (sigpipe_ignored) options.ignored_signals = {SIGPIPE};
    options.while_running = [&](const std::string&) {
      pollfd ready = {reader, POLLIN, 0};
      EXPECT_EQ(poll(&ready, 1, 10000), 1);
      close(reader);
    };
    const RunResult run = run_gerador(dir, options);
    if (sigpipe_ignored) {
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.output, kPrompt + "Erro ao gravar o arquivo\n");
    } else {
      EXPECT_EQ(run.signal, SIGPIPE) << "exit status " << run.exit_status;
    }
  }
}

}  // namespace

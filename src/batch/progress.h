// What gerador-batch shows as it goes: each file's path once it is in
// place, on standard output, and while standard error is a terminal, a
// progress line there. A thread of its own writes both, so that an output
// that blocks holds up neither the work nor its stop.
#ifndef GERADOR_PROGRESS_H_
#define GERADOR_PROGRESS_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch_options.h"
#include "status_line.h"

namespace gerador {

// The bytes in units of 1000, as "512 B" or "1.5 MB".
std::string bytes_text(double bytes);

// About how many bytes an instance's file takes, for the time left and the
// disk: gerador's, or, given its family, a family's.
uint64_t expected_bytes(InstanceFormat format, int32_t n);
uint64_t expected_bytes(InstanceFormat format, const Family& family, int32_t n);

struct Progress {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> in_place;  // not yet printed
  uint64_t done = 0;
  bool finishing = false;
  bool finished = false;
  std::atomic<uint64_t> bytes_written{0};
  // With --optimal: the searches ended, proven or not, the effort they
  // used, and the effort of every search so far, those under way too.
  bool optimal = false;
  std::atomic<uint64_t> proven{0};
  std::atomic<uint64_t> undecided{0};
  std::atomic<int64_t> searched_effort{0};
  std::atomic<int64_t> effort{0};
  // The line, drawn only by the thread.
  bool shown = false;
  uint64_t instances = 0;
  uint64_t expected = 0;
  std::chrono::steady_clock::time_point start;
  StatusLine line;
  bool output_failed = false;
  std::thread thread;
};

// Starts showing the progress of `instances` files of about `expected`
// bytes in all, and with `optimal` of their searches. False when its
// thread cannot be started.
bool start_progress(Progress* progress, uint64_t instances, uint64_t expected,
                    bool optimal);

// Counts bytes written to the files.
void count_written(Progress* progress, uint64_t bytes);

// Counts effort that a search under way has used.
void count_effort(Progress* progress, int64_t effort);

// Counts a search that has ended, proven or undecided, which used
// `effort`, of which count_effort has counted `counted`.
void count_search(Progress* progress, bool proven, int64_t effort,
                  int64_t counted);

// Shows that an instance's files are in place, at these paths: they are
// printed soon, one a line. A standard output that fails stops the batch,
// as a failure; one that a signal closes (SIGPIPE) leaves the stop to that
// signal.
void show_in_place(Progress* progress, const std::vector<std::string>& paths);

// Prints the paths not yet printed, clears the line and ends the thread,
// however long standard output takes; but once a stop signal is recorded,
// gives it a moment and then leaves it, so that a blocked output never
// holds up that stop. Progress must then outlive the process.
void finish_progress(Progress* progress);

}  // namespace gerador

#endif  // GERADOR_PROGRESS_H_

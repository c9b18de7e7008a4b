#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_file.h"
#include "block_writer.h"
#include "helper_thread.h"
#include "instance_text.h"
#include "interruption.h"
#include "triangle.h"

namespace gerador {

namespace {

// Beside its triangle and its band, an instance takes two blocks of text,
// a stack for each of its two threads, and room for the C library.
constexpr uint64_t kInstanceOverhead = uint64_t{6} << 20;
// From this many entries on, a second thread formats while the first
// writes, as gerador does.
constexpr uint64_t kOverlappedCells = uint64_t{1} << 20;
// How often the progress line is redrawn, and the wait for news between.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// The mean length of a distance's token: 55 values of 2 digits, 45 of 3,
// and a space each; only for the time left.
constexpr double kMeanDistanceToken = 3.45;
constexpr double kBytesPerUnit = 1000.0;

const char* const kProgram = "gerador-batch";
// The cause of an instance abandoned because the batch stopped.
const char kStopped[] = "stopped";

struct Instance {
  int32_t n;
  uint32_t seed;
};

struct Batch {
  const BatchOptions* options;
  // Taken under lock, in order: counts outer, seeds inner.
  size_t next_count = 0;
  size_t next_range = 0;
  uint64_t next_seed_offset = 0;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> in_place;  // not yet printed
  uint64_t done = 0;
  unsigned running = 0;
  std::string failure;  // the first one's message
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> bytes_written{0};
};

bool take_instance(Batch* batch, Instance* instance) {
  const BatchOptions& options = *batch->options;
  if (batch->next_count == options.counts.size()) {
    return false;
  }
  const SeedRange& range = options.seeds[batch->next_range];
  instance->n = options.counts[batch->next_count];
  instance->seed = static_cast<uint32_t>(range.first + batch->next_seed_offset);
  if (range.first + batch->next_seed_offset < range.last) {
    ++batch->next_seed_offset;
  } else {
    batch->next_seed_offset = 0;
    if (++batch->next_range == options.seeds.size()) {
      batch->next_range = 0;
      ++batch->next_count;
    }
  }
  return true;
}

std::string folder_path(const BatchOptions& options, const std::string& name) {
  const std::string& folder = options.directory;
  if (folder.empty()) {
    return name;
  }
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string system_cause() { return std::strerror(errno); }

// Records the batch's first failure and stops the batch: no instance is
// started after it, and those in progress are abandoned.
void fail(Batch* batch, const std::string& message) {
  std::lock_guard<std::mutex> hold(batch->lock);
  if (batch->failure.empty()) {
    batch->failure = message;
  }
  batch->stop.store(true);
}

// Writes the instance to fp and closes it. Returns an empty text, or the
// cause of the failure (kStopped for one abandoned).
std::string write_instance_file(Batch* batch, const Instance& instance,
                                const std::string& path, FILE* fp) {
  const uint64_t cells =
      static_cast<uint64_t>(instance.n) * static_cast<uint64_t>(instance.n);
  const bool large = cells >= kOverlappedCells;
  Triangle triangle = allocate_triangle(instance.n);
  FillProgress progress;
  InstanceText text;
  if (!triangle ||
      !start_instance_text(&text, batch->options->format, instance.n,
                           instance.seed, triangle.get(), &progress)) {
    std::fclose(fp);
    return "not enough memory";
  }
  // A large triangle is filled by a thread of its own, a few rows ahead of
  // the text that reads it; a small one before.
  const auto fill = [&] {
    fill_triangle(triangle.get(), instance.n, instance.seed, batch->stop,
                  &progress);
  };
  std::thread filler;
  if (large) {
    filler = start_helper_thread(fill);
  }
  if (!filler.joinable()) {
    fill();
  }
  const FormatBlock format_block = [&](char* block, size_t room, size_t* length,
                                       bool* last) {
    if (batch->stop.load()) {
      return false;
    }
    next_instance_text(&text, block, room, length, last);
    batch->bytes_written.fetch_add(*length);
    return true;
  };
  const bool written = write_blocks(fp, format_block, large);
  const std::string write_cause =
      batch->stop.load() ? std::string(kStopped) : system_cause();
  if (filler.joinable()) {
    // The filling thread stops when the batch does.
    if (!written) {
      fail(batch, path + ": " + write_cause);
    }
    filler.join();
  }
  if (std::fclose(fp) != 0 && written) {
    return system_cause();
  }
  return written ? std::string() : write_cause;
}

// Makes one instance's file; an empty text when it is in place.
std::string make_instance(Batch* batch, size_t slot, const Instance& instance,
                          std::string* path) {
  const std::string name =
      instance_file_name(batch->options->format, instance.n, instance.seed);
  *path = folder_path(*batch->options, name);
  // Hidden beside the final name, and this process's own: another run's
  // temporary file, or one that a SIGKILL left, is never taken over.
  const std::string hidden = "." + name + "." +
                             std::to_string(process_number()) + "-" +
                             std::to_string(slot) + "-";
  std::string temporary;
  FILE* fp = nullptr;
  for (unsigned attempt = 0; fp == nullptr; ++attempt) {
    temporary = folder_path(*batch->options, hidden + std::to_string(attempt));
    // Named for removal before it exists, so that no moment is uncovered.
    remove_on_fault(slot, temporary.c_str());
    fp = create_new_file(temporary);
    if (fp == nullptr) {
      remove_on_fault(slot, nullptr);
      if (errno != EEXIST) {
        return "cannot create a file in its folder: " + system_cause();
      }
    }
  }
  std::string cause = write_instance_file(batch, instance, *path, fp);
  if (cause.empty()) {
    cause = replace_file(temporary, *path);
  }
  if (!cause.empty()) {
    remove_file(temporary);
  }
  remove_on_fault(slot, nullptr);
  return cause;
}

void make_instances(Batch* batch, size_t slot) {
  for (;;) {
    Instance instance;
    {
      std::lock_guard<std::mutex> hold(batch->lock);
      if (batch->stop.load() || !take_instance(batch, &instance)) {
        --batch->running;
        batch->changed.notify_one();
        return;
      }
    }
    std::string path;
    const std::string cause = make_instance(batch, slot, instance, &path);
    if (cause.empty()) {
      std::lock_guard<std::mutex> hold(batch->lock);
      batch->in_place.push_back(path);
      ++batch->done;
    } else if (cause != kStopped) {
      fail(batch, path + ": " + cause);
    }
    batch->changed.notify_one();
  }
}

std::string bytes_text(double bytes) {
  const char* const units[] = {"B", "kB", "MB", "GB", "TB"};
  size_t unit = 0;
  while (bytes >= kBytesPerUnit && unit + 1 < sizeof units / sizeof *units) {
    bytes /= kBytesPerUnit;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes,
                units[unit]);
  return text;
}

uint64_t expected_bytes(InstanceFormat format, int32_t n) {
  const double cells = static_cast<double>(n) * n;
  const double off_diagonal = cells - n;
  if (format == InstanceFormat::kTsplibUpper) {
    return static_cast<uint64_t>(off_diagonal / 2 * kMeanDistanceToken);
  }
  return static_cast<uint64_t>(off_diagonal * kMeanDistanceToken + 2.0 * n);
}

// The progress line on standard error, while it is a terminal.
struct Progress {
  bool shown;
  uint64_t instances;
  uint64_t expected;
  std::chrono::steady_clock::time_point start;
  size_t drawn_length = 0;
};

void draw_progress(Progress* progress, uint64_t done, uint64_t written) {
  if (!progress->shown) {
    return;
  }
  const double seconds = std::chrono::duration<double>(
                             std::chrono::steady_clock::now() - progress->start)
                             .count();
  const double rate = seconds > 0 ? written / seconds : 0;
  std::string line = std::to_string(done) + "/" +
                     std::to_string(progress->instances) + " instances, " +
                     bytes_text(static_cast<double>(written)) + " written, " +
                     bytes_text(rate) + "/s";
  if (rate > 0 && progress->expected > written) {
    line += ", about " +
            std::to_string(static_cast<uint64_t>(
                (progress->expected - written) / rate + 1)) +
            " s left";
  }
  const size_t length = line.size();
  line.resize(std::max(length, progress->drawn_length), ' ');
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  progress->drawn_length = length;
}

void clear_progress(Progress* progress) {
  if (!progress->shown || progress->drawn_length == 0) {
    return;
  }
  std::fprintf(stderr, "\r%s\r",
               std::string(progress->drawn_length, ' ').c_str());
  std::fflush(stderr);
  progress->drawn_length = 0;
}

// Prints the paths now in place and forgets them. A standard output that
// fails stops the batch, and its failure is kept in *output_failure; but
// not one closed by a signal, SIGPIPE, that ends the batch already.
void print_in_place(Batch* batch, std::vector<std::string>* paths,
                    std::string* output_failure) {
  if (!output_failure->empty() || paths->empty()) {
    return;
  }
  bool printed = true;
  for (const std::string& path : *paths) {
    printed = printed && std::fprintf(stdout, "%s\n", path.c_str()) > 0;
  }
  paths->clear();
  if ((std::fflush(stdout) != 0 || !printed) && recorded_interruption() == 0) {
    *output_failure = "cannot write standard output: " + system_cause();
    batch->stop.store(true);
  }
}

}  // namespace

uint64_t instance_memory(int32_t n) {
  return triangle_bytes(n) + instance_text_bytes(n) + kInstanceOverhead;
}

unsigned plan_jobs(const BatchOptions& options, uint64_t memory,
                   std::string* lowered, std::string* refusal) {
  const uint64_t instances = options.counts.size() * seed_count(options.seeds);
  const unsigned asked =
      options.jobs != 0 ? options.jobs
                        : std::max(1U, std::thread::hardware_concurrency());
  const int32_t largest = options.counts.back();
  const uint64_t each = instance_memory(largest);
  if (each > memory) {
    *refusal =
        folder_path(options, instance_file_name(options.format, largest,
                                                options.seeds[0].first)) +
        ": not enough memory: an instance of " + std::to_string(largest) +
        " cities takes " + bytes_text(static_cast<double>(each)) + ", and " +
        bytes_text(static_cast<double>(memory)) + " can be had";
    return 0;
  }
  uint64_t jobs = std::min<uint64_t>(asked, instances);
  if (jobs * each > memory) {
    const uint64_t fitting = memory / each;
    *lowered = "-j " + std::to_string(asked) + " lowered to " +
               std::to_string(fitting) + ": " + std::to_string(jobs) +
               " instances of " + std::to_string(largest) +
               " cities at once take " +
               bytes_text(static_cast<double>(jobs * each)) + ", and " +
               bytes_text(static_cast<double>(memory)) + " can be had";
    jobs = fitting;
  }
  return static_cast<unsigned>(jobs);
}

int run_batch(const BatchOptions& options, unsigned jobs) {
  Batch batch;
  batch.options = &options;
  Progress progress = {is_terminal(stderr), 0, 0,
                       std::chrono::steady_clock::now()};
  const uint64_t seeds = seed_count(options.seeds);
  progress.instances = options.counts.size() * seeds;
  for (int32_t n : options.counts) {
    progress.expected += expected_bytes(options.format, n) * seeds;
  }

  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> hold(batch.lock);
    for (size_t slot = 0; slot < jobs; ++slot) {
      std::thread worker =
          start_helper_thread([&batch, slot] { make_instances(&batch, slot); });
      if (!worker.joinable()) {
        break;
      }
      workers.push_back(std::move(worker));
      ++batch.running;
    }
  }
  if (workers.empty()) {
    std::fprintf(stderr, "%s: cannot start a thread to make instances\n",
                 kProgram);
    return 1;
  }

  std::string output_failure;
  std::unique_lock<std::mutex> hold(batch.lock);
  while (batch.running > 0) {
    batch.changed.wait_for(hold, kRedrawInterval);
    if (recorded_interruption() != 0) {
      batch.stop.store(true);
    }
    std::vector<std::string> paths;
    paths.swap(batch.in_place);
    const uint64_t done = batch.done;
    hold.unlock();
    if (!paths.empty()) {
      clear_progress(&progress);
      print_in_place(&batch, &paths, &output_failure);
    }
    draw_progress(&progress, done, batch.bytes_written.load());
    hold.lock();
  }
  hold.unlock();
  for (std::thread& worker : workers) {
    worker.join();
  }
  clear_progress(&progress);
  print_in_place(&batch, &batch.in_place, &output_failure);

  if (recorded_interruption() != 0) {
    end_by_interruption(recorded_interruption());
  }
  const std::string& failure =
      !batch.failure.empty() ? batch.failure : output_failure;
  if (!failure.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram, failure.c_str());
    return 1;
  }
  return 0;
}

}  // namespace gerador

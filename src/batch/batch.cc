#include "batch.h"

#include <mutex>
#include <thread>
#include <vector>

#include "block_writer.h"
#include "helper_thread.h"
#include "hidden_file.h"
#include "instance_text.h"
#include "machine.h"
#include "message.h"
#include "progress.h"
#include "stop.h"
#include "triangle.h"

namespace gerador {

namespace {

struct Instance {
  int32_t n;
  uint32_t seed;
};

// The instances not yet taken, in order: counts outer, seeds inner.
struct WorkQueue {
  const BatchOptions* options;
  std::mutex lock;
  size_t next_count = 0;
  size_t next_range = 0;
  uint64_t next_seed_offset = 0;
};

// Takes the next instance; false when none is left or the batch stops.
bool take_instance(WorkQueue* queue, Instance* instance) {
  std::lock_guard<std::mutex> hold(queue->lock);
  const BatchOptions& options = *queue->options;
  if (stop_requested().load() || queue->next_count == options.counts.size()) {
    return false;
  }
  const SeedRange& range = options.seeds[queue->next_range];
  instance->n = options.counts[queue->next_count];
  instance->seed = static_cast<uint32_t>(range.first + queue->next_seed_offset);
  if (range.first + queue->next_seed_offset < range.last) {
    ++queue->next_seed_offset;
  } else {
    queue->next_seed_offset = 0;
    if (++queue->next_range == options.seeds.size()) {
      queue->next_range = 0;
      ++queue->next_count;
    }
  }
  return true;
}

// Writes the instance's text to fp, stopping when the batch does.
Result write_instance(const BatchOptions& options, const Instance& instance,
                      FILE* fp, Progress* progress) {
  const uint64_t cells =
      static_cast<uint64_t>(instance.n) * static_cast<uint64_t>(instance.n);
  const bool large = cells >= kHelperThreadCells;
  Triangle triangle = allocate_triangle(instance.n);
  FillProgress filled;
  InstanceText text;
  if (!triangle ||
      !start_instance_text(&text, options.format, instance.n, instance.seed,
                           triangle.get(), &filled)) {
    return failed("not enough memory", 0);
  }
  // The filler stops at the batch's stop, or at this instance's failure.
  std::atomic<bool> abandoned{false};
  const auto fill = [&] {
    fill_triangle(triangle.get(), instance.n, instance.seed, abandoned,
                  &filled);
  };
  // A large triangle is filled by a thread of its own, a few rows ahead of
  // the text that reads it; a small one before.
  std::thread filler;
  if (large) {
    filler = start_helper_thread(fill);
  }
  if (!filler.joinable()) {
    fill();
  }
  const FormatBlock format_block = [&](char* block, size_t room, size_t* length,
                                       bool* last) {
    if (stop_requested().load()) {
      abandoned.store(true);
      return false;
    }
    next_instance_text(&text, block, room, length, last);
    count_written(progress, *length);
    return true;
  };
  const bool written = write_blocks(fp, format_block, large);
  const Result result = written ? done()
                        : stop_requested().load()
                            ? stopped()
                            : failed("", last_write_error());
  abandoned.store(true);
  if (filler.joinable()) {
    filler.join();
  }
  return result;
}

// Makes one instance's file and puts it in place.
Result make_instance(const BatchOptions& options, size_t slot,
                     const Instance& instance, Progress* progress) {
  HiddenFile file;
  Result result = create_hidden_file(
      instance_file_name(options.format, instance.n, instance.seed), slot,
      &file);
  if (!result.done()) {
    return result;
  }
  result = write_instance(options, instance, file.fp, progress);
  if (result.done()) {
    return put_in_place(&file);
  }
  return with_removal(result, abandon(&file));
}

void make_instances(WorkQueue* queue, size_t slot, Progress* progress) {
  Instance instance;
  while (take_instance(queue, &instance)) {
    const Result result =
        make_instance(*queue->options, slot, instance, progress);
    const std::string path = path_in_folder(
        queue->options->directory,
        instance_file_name(queue->options->format, instance.n, instance.seed));
    if (result.done()) {
      show_in_place(progress, path);
    } else if (result.failed()) {
      stop_by_failure(
          failed(path + (result.what.empty() ? "" : ": ") + result.what,
                 result.error));
    }
  }
}

}  // namespace

int run_batch(const BatchOptions& options, unsigned jobs) {
  const uint64_t seeds = seed_count(options.seeds);
  uint64_t expected = 0;
  for (int32_t n : options.counts) {
    expected += expected_bytes(options.format, n) * seeds;
  }
  Progress progress;
  if (!start_progress(&progress, options.counts.size() * seeds, expected)) {
    say("cannot start a thread to print the paths");
    return 1;
  }

  WorkQueue queue;
  queue.options = &options;
  std::vector<std::thread> workers;
  for (size_t slot = 0; slot < jobs; ++slot) {
    std::thread worker = start_helper_thread(
        [&queue, slot, &progress] { make_instances(&queue, slot, &progress); });
    if (!worker.joinable()) {
      break;
    }
    workers.push_back(std::move(worker));
  }
  if (workers.empty()) {
    stop_by_failure(failed("cannot start a thread to make instances", 0));
  }
  // Every worker sees a stop for itself, so the joins end soon after one.
  for (std::thread& worker : workers) {
    worker.join();
  }
  finish_progress(&progress);

  if (stop_signal() != 0) {
    end_by_stop_signal(stop_signal());
  }
  const Result failure = first_failure();
  if (failure.failed()) {
    say(message_of(failure));
    return 1;
  }
  return 0;
}

}  // namespace gerador

#include "batch.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "block_writer.h"
#include "family.h"
#include "helper_thread.h"
#include "hidden_file.h"
#include "instance_text.h"
#include "machine.h"
#include "matrix_text.h"
#include "message.h"
#include "optimal_tour.h"
#include "progress.h"
#include "seed_distances.h"
#include "seed_order.h"
#include "stop.h"
#include "triangle.h"

namespace gerador {

namespace {

// The instances not yet taken, in the batch's order, this part's only.
struct WorkQueue {
  const BatchOptions* options;
  bool computed = false;  // instances computed as they are written, not held
  std::mutex lock;
  uint64_t next_position = 0;
  uint64_t end = 0;
  // What --optimal left undecided, one line each, by the batch's position.
  std::map<uint64_t, std::string> undecided;
};

// Takes the next instance; false when none is left or the batch stops.
bool take_instance(WorkQueue* queue, Instance* instance, uint64_t* taken) {
  std::lock_guard<std::mutex> hold(queue->lock);
  const uint64_t position = next_in_part(*queue->options, queue->next_position);
  if (stop_requested().load() || position >= queue->end) {
    return false;
  }
  *instance = instance_at(*queue->options, position);
  *taken = position;
  queue->next_position = position + 1;
  return true;
}

// A shortest tour of the instance within the batch's budget, counted on
// the progress line; the batch's stop ends it. The search runs on the
// instance as gerador-tour -n -s holds it, so that the two give one
// answer: held up to kMostHeldCities cities, computed above.
OptimalTour search_optimal(const BatchOptions& options,
                           const Distances& distances, Progress* progress) {
  SearchOptions search;
  search.effort = options.effort;
  search.seconds = options.time_limit;
  search.stop = &stop_requested();
  int64_t counted = 0;
  search.progress = [&](const SearchProgress& news) {
    count_effort(progress, news.effort - counted);
    counted = news.effort;
  };
  const OptimalTour found = find_optimal_tour(distances, search);
  count_search(progress, found.outcome == OptimalOutcome::kFound, found.effort,
               counted);
  return found;
}

// Writes the instance's text to fp, stopping when the batch does. With
// --optimal, then looks for a shortest tour of it, as *optimal.
// Computed, the instance's text is made from its seed as it is written,
// and its triangle is held only for a search that needs it.
Result write_instance(const BatchOptions& options, const Instance& instance,
                      bool computed, FILE* fp, Progress* progress,
                      OptimalTour* optimal) {
  const uint64_t cells =
      static_cast<uint64_t>(instance.n) * static_cast<uint64_t>(instance.n);
  const bool large = cells >= kHelperThreadCells;
  const bool searched_held = options.optimal && instance.n <= kMostHeldCities;
  Triangle triangle;
  if (!computed || searched_held) {
    triangle = allocate_triangle(instance.n);
    if (!triangle) {
      return failed("not enough memory", 0);
    }
  }
  FillProgress filled;
  InstanceText text;
  if (!start_instance_text(&text, options.format, instance.n, instance.seed,
                           computed ? nullptr : triangle.get(), &filled)) {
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
  if (triangle && large) {
    filler = start_helper_thread(fill);
  }
  if (triangle && !filler.joinable()) {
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
  if (result.done() && options.optimal) {
    const SeedDistances computed(instance.n, instance.seed);
    *optimal = search_optimal(options,
                              instance.n > kMostHeldCities
                                  ? Distances(instance.n, &computed)
                                  : Distances(instance.n, triangle.get()),
                              progress);
    // A search that the stop ended leaves its instance unfinished: the
    // batch's files are the instance and its proof, or nothing.
    if (optimal->outcome != OptimalOutcome::kFound && stop_requested().load()) {
      return stopped();
    }
  }
  return result;
}

// A family's instance (not gerador's): its text made row by row, or as
// points, to fp, stopping when the batch does; with --optimal, then the
// search on it as gerador-tour -n -s holds it.
Result write_family_instance(const BatchOptions& options,
                             const Instance& instance, FILE* fp,
                             Progress* progress, OptimalTour* optimal) {
  FamilyRows rows(options.family, instance.n, instance.seed,
                  options.format == InstanceFormat::kTsplibUpper);
  if (!rows.ready()) {
    return failed("not enough memory", 0);
  }
  const std::string name =
      family_instance_name(options.family, instance.n, instance.seed);
  const std::string comment =
      family_comment(options.family, instance.n, instance.seed);
  const TextWritten written = [progress](size_t bytes) {
    count_written(progress, bytes);
  };
  const int error =
      options.format == InstanceFormat::kTsplibCoords
          ? write_points_text(fp, rows.points(), name, comment, written)
          : write_rows_text(
                fp, options.format, instance.n,
                [&rows](int32_t i) -> const int32_t* {
                  return stop_requested().load() ? nullptr : rows.row(i);
                },
                name, comment, written);
  if (stop_requested().load()) {
    return stopped();
  }
  if (error != 0) {
    return failed("", error);
  }
  if (options.optimal) {
    InstanceData held;
    std::string fault;
    if (!instance_of_family(options.family, instance.n, instance.seed, &held,
                            &fault)) {
      return failed(fault, 0);
    }
    *optimal = search_optimal(options, held.distances(), progress);
    if (optimal->outcome != OptimalOutcome::kFound && stop_requested().load()) {
      return stopped();
    }
  }
  return done();
}

// Makes one instance's file and puts it in place.
Result make_instance(const BatchOptions& options, bool computed, size_t slot,
                     const Instance& instance, Progress* progress,
                     OptimalTour* optimal) {
  HiddenFile file;
  Result result =
      create_hidden_file(instance_file_name(options.format, options.family,
                                            instance.n, instance.seed),
                         slot, &file);
  if (!result.done()) {
    return result;
  }
  result = options.family.kind == FamilyKind::kGerador
               ? write_instance(options, instance, computed, file.fp, progress,
                                optimal)
               : write_family_instance(options, instance, file.fp, progress,
                                       optimal);
  if (result.done()) {
    return put_in_place(&file);
  }
  return with_removal(result, abandon(&file));
}

std::string tour_file_name(const BatchOptions& options,
                           const Instance& instance) {
  return optimal_tour_file_name(instance_file_name(
      options.format, options.family, instance.n, instance.seed));
}

// Makes the file of the instance's shortest tour, as TSPLIB writes one.
Result make_tour_file(const BatchOptions& options, size_t slot,
                      const Instance& instance, const OptimalTour& optimal) {
  const std::string name = tour_file_name(options, instance);
  HiddenFile file;
  Result result = create_hidden_file(name, slot, &file);
  if (!result.done()) {
    return result;
  }
  const std::string text = optimal_tour_text(name, optimal);
  if (std::fwrite(text.data(), 1, text.size(), file.fp) != text.size()) {
    return with_removal(failed("", last_write_error()), abandon(&file));
  }
  return put_in_place(&file);
}

void make_instances(WorkQueue* queue, size_t slot, Progress* progress) {
  const BatchOptions& options = *queue->options;
  Instance instance;
  uint64_t position = 0;
  while (take_instance(queue, &instance, &position)) {
    OptimalTour optimal;
    std::string name = instance_file_name(options.format, options.family,
                                          instance.n, instance.seed);
    Result result = make_instance(options, queue->computed, slot, instance,
                                  progress, &optimal);
    std::vector<std::string> paths;
    if (result.done()) {
      paths.push_back(path_in_folder(options.directory, name));
      if (options.optimal && optimal.outcome == OptimalOutcome::kFound) {
        name = tour_file_name(options, instance);
        result = make_tour_file(options, slot, instance, optimal);
        if (result.done()) {
          paths.push_back(path_in_folder(options.directory, name));
        }
      } else if (options.optimal) {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->undecided[position] =
            paths[0] + ": " + undecided_text(optimal) + "; no tour written";
      }
      show_in_place(progress, paths);
    }
    if (result.failed()) {
      const std::string path = path_in_folder(options.directory, name);
      stop_by_failure(
          failed(path + (result.what.empty() ? "" : ": ") + result.what,
                 result.error));
    }
  }
}

}  // namespace

int list_batch(const BatchOptions& options) {
  const uint64_t end = options.counts.size() * seeds_per_count(options);
  // A list may hold four billion lines: a signal, a closed pipe (SIGPIPE)
  // or a write that fails ends it at the next line, not after the last.
  for (uint64_t position = next_in_part(options, 0);
       position < end && !stop_requested().load() && !std::ferror(stdout);
       position = next_in_part(options, position + 1)) {
    const Instance instance = instance_at(options, position);
    std::string line =
        std::to_string(instance.n) + "\t" + std::to_string(instance.seed) +
        "\t" +
        path_in_folder(options.directory,
                       instance_file_name(options.format, options.family,
                                          instance.n, instance.seed));
    if (options.optimal) {
      line += "\t" + path_in_folder(options.directory,
                                    tour_file_name(options, instance));
    }
    std::printf("%s\n", line.c_str());
  }
  if (stop_signal() != 0) {
    end_by_stop_signal(stop_signal());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    say("cannot write standard output: " + error_text(last_write_error()));
    return 1;
  }
  return 0;
}

int run_batch(const BatchOptions& options, unsigned jobs, bool computed) {
  const uint64_t seeds = seeds_per_count(options);
  uint64_t expected = 0;
  uint64_t instances = 0;
  for (size_t k = 0; k < options.counts.size(); ++k) {
    const uint64_t made =
        positions_in_part(options, k * seeds, (k + 1) * seeds);
    expected +=
        expected_bytes(options.format, options.family, options.counts[k]) *
        made;
    instances += made;
  }
  Progress progress;
  if (!start_progress(&progress, instances, expected, options.optimal)) {
    say("cannot start a thread to print the paths");
    return 1;
  }

  WorkQueue queue;
  queue.options = &options;
  queue.computed = computed;
  queue.end = options.counts.size() * seeds;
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
  for (const auto& [position, line] : queue.undecided) {
    say(line);
  }
  return queue.undecided.empty() ? 0 : kUndecidedStatus;
}

}  // namespace gerador

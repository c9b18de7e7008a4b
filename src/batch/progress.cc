#include "progress.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "machine.h"
#include "status_line.h"
#include "stop.h"

namespace gerador {

namespace {

// How often the line is redrawn, and the longest wait for news between.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// How long a stopped batch waits for its last paths to be printed.
constexpr auto kLastPathsWait = std::chrono::milliseconds(250);
// The mean length of a distance's token: 55 values of 2 digits, 45 of 3,
// and a space each; only for the time left.
constexpr double kMeanDistanceToken = 3.45;
constexpr double kBytesPerUnit = 1000.0;
constexpr double kNpyEntryBytes = 4.0;
constexpr double kPointLineBytes = 22.0;

// The searches' news, and the time left by their effort: the effort the
// ended searches took on average, for each one not yet ended, less what
// those under way have used, at the rate effort has been used so far.
std::string search_news(const Progress& progress, double seconds) {
  const uint64_t proven = progress.proven.load();
  const uint64_t undecided = progress.undecided.load();
  const int64_t effort = progress.effort.load();
  std::string news = ", " + std::to_string(proven) + " proven, " +
                     std::to_string(undecided) + " undecided, effort " +
                     std::to_string(effort);
  const uint64_t ended = proven + undecided;
  const double rate = seconds > 0 ? effort / seconds : 0;
  if (ended > 0 && ended < progress.instances && rate > 0) {
    const double mean =
        static_cast<double>(progress.searched_effort.load()) / ended;
    const double in_flight =
        static_cast<double>(effort - progress.searched_effort.load());
    const double left =
        std::max(0.0, mean * static_cast<double>(progress.instances - ended) -
                          in_flight);
    news += ", about " +
            std::to_string(static_cast<uint64_t>(left / rate + 1)) + " s left";
  }
  return news;
}

void draw_line(Progress* progress, uint64_t done) {
  if (!progress->shown) {
    return;
  }
  const uint64_t written = progress->bytes_written.load();
  const double seconds = std::chrono::duration<double>(
                             std::chrono::steady_clock::now() - progress->start)
                             .count();
  if (progress->optimal) {
    draw_status(&progress->line,
                std::to_string(done) + "/" +
                    std::to_string(progress->instances) + " instances, " +
                    bytes_text(static_cast<double>(written)) + " written" +
                    search_news(*progress, seconds));
    return;
  }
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
  draw_status(&progress->line, std::move(line));
}

void clear_line(Progress* progress) {
  if (progress->shown) {
    clear_status(&progress->line);
  }
}

void print_paths(Progress* progress, const std::vector<std::string>& paths) {
  if (progress->output_failed || paths.empty()) {
    return;
  }
  clear_line(progress);
  bool printed = true;
  for (const std::string& path : paths) {
    printed = printed && std::fprintf(stdout, "%s\n", path.c_str()) > 0;
  }
  if (std::fflush(stdout) == 0 && printed) {
    return;
  }
  progress->output_failed = true;
  if (stop_signal() == 0) {
    stop_by_failure(failed("cannot write standard output", last_write_error()));
  }
}

void show(Progress* progress) {
  for (;;) {
    std::vector<std::string> paths;
    uint64_t done = 0;
    bool last = false;
    {
      std::unique_lock<std::mutex> hold(progress->lock);
      progress->changed.wait_for(hold, kRedrawInterval, [&] {
        return !progress->in_place.empty() || progress->finishing;
      });
      paths.swap(progress->in_place);
      done = progress->done;
      last = progress->finishing;
    }
    print_paths(progress, paths);
    // The last count is drawn too, however soon the end came after it.
    draw_line(progress, done);
    if (last) {
      break;
    }
  }
  clear_line(progress);
  {
    std::lock_guard<std::mutex> hold(progress->lock);
    progress->finished = true;
  }
  progress->changed.notify_all();
}

}  // namespace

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
  if (format == InstanceFormat::kNpy) {
    return static_cast<uint64_t>(cells * kNpyEntryBytes);
  }
  if (format == InstanceFormat::kTsplibUpper) {
    return static_cast<uint64_t>(off_diagonal / 2 * kMeanDistanceToken);
  }
  return static_cast<uint64_t>(off_diagonal * kMeanDistanceToken + 2.0 * n);
}

uint64_t expected_bytes(InstanceFormat format, const Family& family,
                        int32_t n) {
  if (family.kind == FamilyKind::kGerador) {
    return expected_bytes(format, n);
  }
  const double cities = n;
  if (format == InstanceFormat::kTsplibCoords) {
    // A line: the number, two coordinates of six digits, two blanks.
    return static_cast<uint64_t>(cities * kPointLineBytes);
  }
  // A token: the digits of a middling distance and its blank, the mean
  // distance of points in the square being half its side.
  int64_t middle = has_points(family) ? kSquareSide / 2
                                      : (int64_t{family.low} + family.high) / 2;
  double token = 2;  // a digit and the blank
  for (; middle >= 10; middle /= 10) {
    ++token;
  }
  const double cells = cities * cities;
  if (format == InstanceFormat::kNpy) {
    return static_cast<uint64_t>(cells * kNpyEntryBytes);
  }
  if (format == InstanceFormat::kTsplibUpper) {
    return static_cast<uint64_t>((cells - cities) / 2 * token);
  }
  return static_cast<uint64_t>(cells * token);
}

bool start_progress(Progress* progress, uint64_t instances, uint64_t expected,
                    bool optimal) {
  progress->shown = is_terminal(stderr);
  progress->optimal = optimal;
  progress->instances = instances;
  progress->expected = expected;
  progress->start = std::chrono::steady_clock::now();
  // A plain thread, not a helper: a SIGPIPE raised by its write must be
  // taken on it, as a shell's reader that quits expects.
  try {
    progress->thread = std::thread([progress] { show(progress); });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void count_written(Progress* progress, uint64_t bytes) {
  progress->bytes_written.fetch_add(bytes);
}

void count_effort(Progress* progress, int64_t effort) {
  progress->effort.fetch_add(effort);
}

void count_search(Progress* progress, bool proven, int64_t effort,
                  int64_t counted) {
  progress->effort.fetch_add(effort - counted);
  progress->searched_effort.fetch_add(effort);
  (proven ? progress->proven : progress->undecided).fetch_add(1);
}

void show_in_place(Progress* progress, const std::vector<std::string>& paths) {
  {
    std::lock_guard<std::mutex> hold(progress->lock);
    progress->in_place.insert(progress->in_place.end(), paths.begin(),
                              paths.end());
    ++progress->done;
  }
  progress->changed.notify_all();
}

void finish_progress(Progress* progress) {
  std::unique_lock<std::mutex> hold(progress->lock);
  progress->finishing = true;
  progress->changed.notify_all();
  while (!progress->finished && stop_signal() == 0) {
    progress->changed.wait_for(hold, kRedrawInterval);
  }
  const bool finished = progress->changed.wait_for(
      hold, kLastPathsWait, [&] { return progress->finished; });
  hold.unlock();
  if (finished) {
    progress->thread.join();
  } else {
    progress->thread.detach();
  }
}

}  // namespace gerador

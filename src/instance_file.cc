#include "instance_file.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "interruption.h"
#include "token_text.h"

namespace gerador {

namespace {

// Small instances are formatted into one block on the stack and written by
// the calling thread; from kOverlappedCells entries on, a second thread
// formats one block while the first writes the other.
constexpr size_t kSmallBlockSize = size_t{64} * 1024;
constexpr size_t kOverlappedBlockSize = size_t{1024} * 1024;
constexpr uint64_t kOverlappedCells = uint64_t{1} << 20;

// Hands length bytes at text to the stream; false when that fails.
bool write_text(FILE* fp, const char* text, size_t length) {
  return std::fwrite(text, 1, length, fp) == length;
}

// Formats and writes block after block in the calling thread.
bool write_in_turn(FILE* fp, int32_t n, const int32_t* next,
                   const int32_t* end) {
  char block[kSmallBlockSize];
  char* out = append_any_token(block, n);
  for (;;) {
    out = format_entries(out, block + kSmallBlockSize, &next, end);
    if (!write_text(fp, block, static_cast<size_t>(out - block))) {
      return false;
    }
    if (next == end) {
      return true;
    }
    out = block;
  }
}

// Two blocks pass between the formatting thread and the writing one: block
// k is k % 2. The formatter may fill block k once block k - 2 is written.
// `written` counts the blocks written whole; a failed write stops both.
struct BlockPipe {
  std::unique_ptr<char[]> blocks[2];
  size_t lengths[2] = {0, 0};
  std::mutex lock;
  std::condition_variable changed;
  uint64_t formatted = 0;
  uint64_t written = 0;
  bool all_formatted = false;
  bool write_failed = false;
};

void format_blocks(BlockPipe* pipe, int32_t n, const int32_t* next,
                   const int32_t* end) {
  for (uint64_t k = 0;; ++k) {
    {
      std::unique_lock<std::mutex> hold(pipe->lock);
      pipe->changed.wait(
          hold, [&] { return pipe->write_failed || k - pipe->written < 2; });
      if (pipe->write_failed) {
        return;
      }
    }
    char* block = pipe->blocks[k % 2].get();
    char* out = k == 0 ? append_any_token(block, n) : block;
    out = format_entries(out, block + kOverlappedBlockSize, &next, end);
    {
      std::lock_guard<std::mutex> hold(pipe->lock);
      pipe->lengths[k % 2] = static_cast<size_t>(out - block);
      pipe->formatted = k + 1;
      pipe->all_formatted = next == end;
    }
    pipe->changed.notify_one();
    if (next == end) {
      return;
    }
  }
}

// Writes what format_blocks makes, block by block, as it is made.
bool write_formatted_blocks(FILE* fp, BlockPipe* pipe) {
  for (uint64_t k = 0;; ++k) {
    {
      std::unique_lock<std::mutex> hold(pipe->lock);
      pipe->changed.wait(
          hold, [&] { return pipe->formatted > k || pipe->all_formatted; });
      if (pipe->formatted == k) {
        return true;
      }
    }
    const bool block_written =
        write_text(fp, pipe->blocks[k % 2].get(), pipe->lengths[k % 2]);
    {
      std::lock_guard<std::mutex> hold(pipe->lock);
      if (block_written) {
        pipe->written = k + 1;
      } else {
        pipe->write_failed = true;
      }
    }
    pipe->changed.notify_one();
    if (!block_written) {
      return false;
    }
  }
}

// Formats in a second thread while this one writes. Falls back on
// write_in_turn when the blocks or the thread cannot be had.
bool write_overlapped(FILE* fp, int32_t n, const int32_t* next,
                      const int32_t* end) {
  BlockPipe pipe;
  for (std::unique_ptr<char[]>& block : pipe.blocks) {
    block.reset(new (std::nothrow) char[kOverlappedBlockSize]);
    if (!block) {
      return write_in_turn(fp, n, next, end);
    }
  }
  std::thread formatter =
      start_helper_thread([&] { format_blocks(&pipe, n, next, end); });
  if (!formatter.joinable()) {
    return write_in_turn(fp, n, next, end);
  }
  const bool written = write_formatted_blocks(fp, &pipe);
  formatter.join();
  return written;
}

}  // namespace

bool write_instance(FILE* fp, int32_t n, const int32_t* matriz) {
  const uint64_t cells = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
  const int32_t* end = matriz + cells;
  if (cells < kOverlappedCells) {
    return write_in_turn(fp, n, matriz, end);
  }
  return write_overlapped(fp, n, matriz, end);
}

}  // namespace gerador

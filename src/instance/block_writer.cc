#include "block_writer.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "helper_thread.h"

namespace gerador {

namespace {

// Overlapped blocks are larger, so that each hand-over between the two
// threads moves enough text to pay for it.
constexpr size_t kOverlappedBlockSize = size_t{1024} * 1024;

// Hands length bytes at text to the stream; false when that fails.
bool write_text(FILE* fp, const char* text, size_t length) {
  return std::fwrite(text, 1, length, fp) == length;
}

// Makes and writes block after block in the calling thread.
bool write_in_turn(FILE* fp, const FormatBlock& format_block) {
  char block[kSmallBlockSize];
  for (;;) {
    size_t length = 0;
    bool last = false;
    if (!format_block(block, kSmallBlockSize, &length, &last) ||
        !write_text(fp, block, length)) {
      return false;
    }
    if (last) {
      return true;
    }
  }
}

// kPipeBlocks blocks pass between the formatting thread and the writing
// one: block k is k % kPipeBlocks, and the formatter may fill it once block
// k - kPipeBlocks is written. With a third block, the formatter keeps ahead
// of the writer while a filling thread has its core for a while: on two
// cores it took gerador-batch from 0.25 s to 0.23 s at 10000 cities (a
// fourth gave nothing more).
constexpr uint64_t kPipeBlocks = 3;

// `written` counts the blocks written whole; a failed write or an abandoned
// text stops both threads.
struct BlockPipe {
  std::unique_ptr<char[]> blocks[kPipeBlocks];
  size_t lengths[kPipeBlocks] = {};
  std::mutex lock;
  std::condition_variable changed;
  uint64_t formatted = 0;
  uint64_t written = 0;
  bool all_formatted = false;
  bool stopped = false;
};

void format_blocks(BlockPipe* pipe, const FormatBlock& format_block) {
  for (uint64_t k = 0;; ++k) {
    {
      std::unique_lock<std::mutex> hold(pipe->lock);
      pipe->changed.wait(hold, [&] {
        return pipe->stopped || k - pipe->written < kPipeBlocks;
      });
      if (pipe->stopped) {
        return;
      }
    }
    size_t length = 0;
    bool last = false;
    const bool made = format_block(pipe->blocks[k % kPipeBlocks].get(),
                                   kOverlappedBlockSize, &length, &last);
    {
      std::lock_guard<std::mutex> hold(pipe->lock);
      pipe->lengths[k % kPipeBlocks] = length;
      if (made) {
        pipe->formatted = k + 1;
        pipe->all_formatted = last;
      } else {
        pipe->stopped = true;
      }
    }
    pipe->changed.notify_one();
    if (!made || last) {
      return;
    }
  }
}

// Writes what format_blocks makes, block by block, as it is made.
bool write_formatted_blocks(FILE* fp, BlockPipe* pipe) {
  for (uint64_t k = 0;; ++k) {
    {
      std::unique_lock<std::mutex> hold(pipe->lock);
      pipe->changed.wait(hold, [&] {
        return pipe->formatted > k || pipe->all_formatted || pipe->stopped;
      });
      if (pipe->formatted == k) {
        return !pipe->stopped;
      }
    }
    const bool block_written =
        write_text(fp, pipe->blocks[k % kPipeBlocks].get(),
                   pipe->lengths[k % kPipeBlocks]);
    {
      std::lock_guard<std::mutex> hold(pipe->lock);
      if (block_written) {
        pipe->written = k + 1;
      } else {
        pipe->stopped = true;
      }
    }
    pipe->changed.notify_one();
    if (!block_written) {
      return false;
    }
  }
}

// Falls back on write_in_turn when the blocks or the thread cannot be had.
bool write_overlapped(FILE* fp, const FormatBlock& format_block) {
  BlockPipe pipe;
  for (std::unique_ptr<char[]>& block : pipe.blocks) {
    block.reset(new (std::nothrow) char[kOverlappedBlockSize]);
    if (!block) {
      return write_in_turn(fp, format_block);
    }
  }
  std::thread formatter =
      start_helper_thread([&] { format_blocks(&pipe, format_block); });
  if (!formatter.joinable()) {
    return write_in_turn(fp, format_block);
  }
  const bool written = write_formatted_blocks(fp, &pipe);
  formatter.join();
  return written;
}

}  // namespace

bool write_blocks(FILE* fp, const FormatBlock& format_block, bool overlapped) {
  return overlapped ? write_overlapped(fp, format_block)
                    : write_in_turn(fp, format_block);
}

}  // namespace gerador

#include "token_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "vector_path.h"

namespace {

using gerador::VectorPath;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr char kGuard = '#';
constexpr size_t kGuardSize = 64;

std::string printf_tokens(const std::vector<int32_t>& values) {
  std::string bytes;
  char token[16];
  for (int32_t value : values) {
    std::snprintf(token, sizeof token, "%d ", value);
    bytes += token;
  }
  return bytes;
}

// Formats values block after block by the path, each block exactly
// block_size bytes with guard bytes after it that format_entries must
// never touch. Entry is int32_t or uint8_t.
template <typename Entry>
std::string formatted_in_blocks(VectorPath path,
                                const std::vector<Entry>& values,
                                size_t block_size) {
  std::string text;
  const Entry* next = values.data();
  const Entry* end = next + values.size();
  const std::unique_ptr<char[]> block(new char[block_size + kGuardSize]);
  while (next != end) {
    std::fill(block.get(), block.get() + block_size + kGuardSize, kGuard);
    const Entry* before = next;
    char* out = gerador::format_entries_by(
        path, block.get(), block.get() + block_size, &next, end);
    EXPECT_LE(out, block.get() + block_size);
    for (size_t k = block_size; k < block_size + kGuardSize; ++k) {
      EXPECT_EQ(block[k], kGuard) << "written past a block of " << block_size;
    }
    if (next == before) {
      ADD_FAILURE() << "no progress in a block of " << block_size;
      break;
    }
    text.append(block.get(), out);
  }
  return text;
}

std::string path_name(VectorPath path) {
  return "path " + std::to_string(static_cast<int>(path));
}

// The longest tokens, tabled pairs and single values mixed, so that every
// block ends on each kind of step with every amount of room left.
TEST(TokenTextTest, BlocksEndWithoutOverrunWhateverTheValues) {
  const int32_t pattern[] = {kMin, 144, 0, kMax, -7};
  std::vector<int32_t> values;
  for (int k = 0; k < 60; ++k) {
    values.push_back(pattern[k % 5]);
  }
  values.insert(values.end(), 10, kMin);
  for (VectorPath path : gerador::runnable_vector_paths()) {
    for (size_t block_size = 2 * gerador::kLongestToken;
         block_size <= 2 * gerador::kLongestToken + 40; ++block_size) {
      EXPECT_EQ(formatted_in_blocks(path, values, block_size),
                printf_tokens(values))
          << path_name(path) << ", blocks of " << block_size;
    }
  }
}

// Runs of the longest tokens below 256 that the wide paths take many at a
// time, in blocks that end at every amount of room up to a few runs: a
// store past the block's end, or text lost where the wide path hands over
// to the plain one, shows here.
TEST(TokenTextTest, WideRunsEndWithoutOverrunInEveryBlock) {
  std::vector<uint8_t> bytes(200);
  for (size_t k = 0; k < bytes.size(); ++k) {
    bytes[k] = static_cast<uint8_t>(k % 7 == 3 ? 9 : 100 + k % 156);
  }
  const std::vector<int32_t> values(bytes.begin(), bytes.end());
  for (VectorPath path : gerador::runnable_vector_paths()) {
    for (size_t block_size = 2 * gerador::kLongestToken; block_size <= 300;
         ++block_size) {
      EXPECT_EQ(formatted_in_blocks(path, bytes, block_size),
                printf_tokens(values))
          << path_name(path) << ", bytes in blocks of " << block_size;
      EXPECT_EQ(formatted_in_blocks(path, values, block_size),
                printf_tokens(values))
          << path_name(path) << ", words in blocks of " << block_size;
    }
  }
}

// Every value a byte holds, at every place in the runs of 32 that the
// wide paths take, and counts around those runs; as words, the same with
// values that the wide paths leave to the plain one at places in a run.
TEST(TokenTextTest, EveryByteValueAtEveryPlaceInARun) {
  std::vector<uint8_t> all_bytes;
  for (int shift = 0; shift < 32; ++shift) {
    for (int value = 0; value < 256; ++value) {
      all_bytes.push_back(static_cast<uint8_t>((value * 7 + shift) % 256));
    }
  }
  for (VectorPath path : gerador::runnable_vector_paths()) {
    for (size_t count : {0, 1, 31, 32, 33, 63, 64, 65, 100, 8192}) {
      const std::vector<uint8_t> bytes(all_bytes.begin(),
                                       all_bytes.begin() + count);
      std::vector<int32_t> values(bytes.begin(), bytes.end());
      EXPECT_EQ(formatted_in_blocks(path, bytes, 4096), printf_tokens(values))
          << path_name(path) << ", " << count << " bytes";
      for (size_t place = 0; place < count && place < 70; place += 23) {
        values[place] = place % 2 == 0 ? 256 : -1;
      }
      EXPECT_EQ(formatted_in_blocks(path, values, 4096), printf_tokens(values))
          << path_name(path) << ", " << count << " words";
    }
  }
}

// The values at the edge of the table of pairs and just past it, in every
// pairing, for both kinds of entry: an off-by-one in the table's bound
// would write another value's text, or read past the table.
TEST(TokenTextTest, ValuesAroundTheEndOfThePairTable) {
  const int32_t edge[] = {0, 1, 143, 144, 145, 146, 255, 1000};
  std::vector<int32_t> values;
  std::vector<uint8_t> bytes;
  for (int32_t first : edge) {
    for (int32_t second : edge) {
      values.push_back(first);
      values.push_back(second);
      if (first < 256 && second < 256) {
        bytes.push_back(static_cast<uint8_t>(first));
        bytes.push_back(static_cast<uint8_t>(second));
      }
    }
  }
  for (VectorPath path : gerador::runnable_vector_paths()) {
    EXPECT_EQ(formatted_in_blocks(path, values, 4096), printf_tokens(values))
        << path_name(path);
    EXPECT_EQ(formatted_in_blocks(path, bytes, 4096),
              printf_tokens(std::vector<int32_t>(bytes.begin(), bytes.end())))
        << path_name(path);
  }
}

}  // namespace

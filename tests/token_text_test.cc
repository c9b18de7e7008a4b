#include "token_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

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

// Formats values block after block, each block exactly block_size bytes
// with guard bytes after it that format_entries must never touch.
std::string formatted_in_blocks(const std::vector<int32_t>& values,
                                size_t block_size) {
  std::string text;
  const int32_t* next = values.data();
  const int32_t* end = next + values.size();
  const std::unique_ptr<char[]> block(new char[block_size + kGuardSize]);
  while (next != end) {
    std::fill(block.get(), block.get() + block_size + kGuardSize, kGuard);
    const int32_t* before = next;
    char* out = gerador::format_entries(block.get(), block.get() + block_size,
                                        &next, end);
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

// The longest tokens, tabled pairs and single values mixed, so that every
// block ends on each kind of step with every amount of room left.
TEST(TokenTextTest, BlocksEndWithoutOverrunWhateverTheValues) {
  const int32_t pattern[] = {kMin, 144, 0, kMax, -7};
  std::vector<int32_t> values;
  for (int k = 0; k < 60; ++k) {
    values.push_back(pattern[k % 5]);
  }
  values.insert(values.end(), 10, kMin);
  for (size_t block_size = 2 * gerador::kLongestToken;
       block_size <= 2 * gerador::kLongestToken + 40; ++block_size) {
    EXPECT_EQ(formatted_in_blocks(values, block_size), printf_tokens(values))
        << "blocks of " << block_size;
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
  EXPECT_EQ(formatted_in_blocks(values, 4096), printf_tokens(values));

  char block[4096];
  const uint8_t* next = bytes.data();
  char* end = gerador::format_entries(block, block + sizeof block, &next,
                                      bytes.data() + bytes.size());
  ASSERT_EQ(next, bytes.data() + bytes.size());
  EXPECT_EQ(std::string(block, end),
            printf_tokens(std::vector<int32_t>(bytes.begin(), bytes.end())));
}

}  // namespace

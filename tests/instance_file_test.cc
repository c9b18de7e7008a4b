#include "instance_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "matriz.h"
#include "random.h"

namespace {

// What write_instance leaves in a stream for this count and matrix.
std::string written(int32_t n, const std::vector<int32_t>& matriz) {
  FILE* fp = std::tmpfile();
  EXPECT_NE(fp, nullptr);
  EXPECT_TRUE(gerador::write_instance(fp, n, matriz.data()));
  std::rewind(fp);
  std::string bytes;
  for (int c = std::getc(fp); c != EOF; c = std::getc(fp)) {
    bytes.push_back(static_cast<char>(c));
  }
  EXPECT_TRUE(gerador::close_instance_file(fp, true));
  return bytes;
}

// The same tokens as printf's "%d ", one call each.
std::string printf_tokens(int32_t n, const std::vector<int32_t>& matriz) {
  std::string bytes;
  char token[16];
  std::snprintf(token, sizeof token, "%d ", n);
  bytes += token;
  for (int32_t value : matriz) {
    std::snprintf(token, sizeof token, "%d ", value);
    bytes += token;
  }
  return bytes;
}

TEST(InstanceFileTest, SmallInstancesByteForByte) {
  struct Case {
    int32_t n;
    std::vector<int32_t> matriz;
    std::string bytes;
  };
  const Case cases[] = {
      {0, {}, "0 "},
      {1, {0}, "1 0 "},
      {2, {0, 144, 144, 0}, "2 0 144 144 0 "},
      {3, {0, 45, 85, 45, 0, 65, 85, 65, 0}, "3 0 45 85 45 0 65 85 65 0 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.n, c.matriz), c.bytes) << "n = " << c.n;
  }
  EXPECT_EQ(written(3, cases[3].matriz).size(), 26U);
}

TEST(InstanceFileTest, EveryValueIsFormattedAsPrintfWould) {
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const std::vector<int32_t> values = {kMin, kMin + 1, -1000000000, -10, -9,
                                       -1,   0,        9,           10,  99,
                                       100,  144,      999999999,   kMax};
  // Padded to a square matrix of 4 x 4.
  std::vector<int32_t> matriz = values;
  matriz.resize(16, 7);
  EXPECT_EQ(written(4, matriz), printf_tokens(4, matriz));
}

// Large enough to cross many of the writer's blocks at odd offsets.
TEST(InstanceFileTest, LargeInstanceMatchesPrintf) {
  const int32_t n = 613;
  std::vector<int32_t> matriz(static_cast<size_t>(n) * n);
  for (size_t k = 0; k < matriz.size(); ++k) {
    matriz[k] = static_cast<int32_t>(k % 7 == 0 ? 0 : 45 + k * 37 % 100);
  }
  EXPECT_EQ(written(n, matriz), printf_tokens(n, matriz));
}

// From 1024 cities on, one thread formats while another writes. Values that
// no filled matrix holds, at even and odd places, take the slow road there.
TEST(InstanceFileTest, LargeInstanceWrittenWhileFormattedMatchesPrintf) {
  for (int32_t n : {1024, 1031}) {
    std::vector<int32_t> matriz(static_cast<size_t>(n) * n);
    for (size_t k = 0; k < matriz.size(); ++k) {
      matriz[k] = static_cast<int32_t>(k % 11 == 0 ? 0 : 45 + k * 37 % 100);
    }
    for (size_t k : {size_t{0}, size_t{5}, size_t{300001}, matriz.size() / 2,
                     matriz.size() - 1}) {
      matriz[k] = static_cast<int32_t>(k % 2 == 0 ? -7 - k : 145 + k);
    }
    EXPECT_EQ(written(n, matriz), printf_tokens(n, matriz)) << "n = " << n;
  }
}

// The writer must give up and say so, whether it formats the blocks itself
// or a second thread does, and must not wait for a block that never comes.
TEST(InstanceFileTest, FailedWriteIsReported) {
  for (int32_t n : {200, 1100}) {
    const std::vector<int32_t> matriz(static_cast<size_t>(n) * n, 144);
    FILE* fp = std::fopen("/dev/full", "w");
    ASSERT_NE(fp, nullptr);
    EXPECT_FALSE(gerador::write_instance(fp, n, matriz.data())) << "n = " << n;
    std::fclose(fp);
  }
}

// Rows written as the fill makes them whole, by the fill's own threads from
// 1025 cities on: the same text as the whole matrix gives, and the random
// source ends where the fill alone leaves it.
TEST(InstanceFileTest, RowsWrittenWhileTheFillGoesOn) {
  for (int32_t n : {0, 1, 2, 65, 1025, 2000}) {
    gerador::srand(1765886400);
    gerador::Matriz whole = gerador::allocate_matriz(n);
    gerador::fill_matriz(whole.get(), n);
    const int32_t draw_after = gerador::_lrand();
    const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
    const std::vector<int32_t> entries(whole.get(), whole.get() + cells);

    gerador::srand(1765886400);
    gerador::Matriz matriz = gerador::allocate_matriz(n);
    gerador::MatrizFill fill;
    gerador::start_fill(&fill, matriz.get(), n);
    FILE* fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(gerador::write_instance(fp, n, matriz.get(), &fill));
    gerador::finish_fill(&fill);
    EXPECT_EQ(gerador::_lrand(), draw_after) << "n = " << n;
    std::string bytes(static_cast<size_t>(std::ftell(fp)), '\0');
    std::rewind(fp);
    EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), fp), bytes.size());
    std::fclose(fp);
    EXPECT_EQ(bytes, printf_tokens(n, entries)) << "n = " << n;
  }
}

}  // namespace

#include "matriz.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "random.h"

namespace {

std::vector<int32_t> filled(int32_t n, uint32_t seed) {
  gerador::srand(seed);
  gerador::Matriz matriz = gerador::allocate_matriz(n);
  EXPECT_NE(matriz, nullptr);
  gerador::fill_matriz(matriz.get(), n);
  return std::vector<int32_t>(matriz.get(), matriz.get() + n * n);
}

TEST(MatrizTest, SeedZeroGivesTheKnownMatrices) {
  EXPECT_EQ(filled(3, 0), (std::vector<int32_t>{0, 45, 85,  //
                                                45, 0, 65,  //
                                                85, 65, 0}));
  EXPECT_EQ(filled(4, 0), (std::vector<int32_t>{0, 45, 85, 65,   //
                                                45, 0, 57, 121,  //
                                                85, 57, 0, 133,  //
                                                65, 121, 133, 0}));
}

// The fill as first written: one draw per pair in row order, each mirrored
// at once. Returns the matrix and the draw that comes after it.
std::pair<std::vector<int32_t>, int32_t> filled_row_by_row(int32_t n,
                                                           uint32_t seed) {
  gerador::srand(seed);
  const size_t size = static_cast<size_t>(n);
  std::vector<int32_t> matriz(size * size);
  for (size_t i = 0; i < size; ++i) {
    matriz[i * size + i] = 0;
    for (size_t j = i + 1; j < size; ++j) {
      const int32_t distance = 45 + gerador::_lrand() % 100;
      matriz[i * size + j] = distance;
      matriz[j * size + i] = distance;
    }
  }
  return {matriz, gerador::_lrand()};
}

// Counts on both sides of a band of rows, and from 1024 on, where the rows
// are split between two threads, counts whose split falls at odd rows.
TEST(MatrizTest, FillMatchesTheRowByRowFillAndDrawsAsMany) {
  for (int32_t n : {2, 63, 64, 65, 129, 1023, 1024, 1025, 1447}) {
    const auto expected = filled_row_by_row(n, 777);
    EXPECT_EQ(filled(n, 777), expected.first) << "n = " << n;
    EXPECT_EQ(gerador::_lrand(), expected.second) << "n = " << n;
  }
}

TEST(MatrizTest, EveryMatrixIsSymmetricWithZeroDiagonalAndDistancesInRange) {
  const int32_t n = 157;
  const std::vector<int32_t> matriz = filled(n, 20261216);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(matriz[i * n + i], 0);
    for (int32_t j = i + 1; j < n; ++j) {
      ASSERT_EQ(matriz[i * n + j], matriz[j * n + i]) << i << "," << j;
      ASSERT_GE(matriz[i * n + j], 45);
      ASSERT_LE(matriz[i * n + j], 144);
    }
  }
}

TEST(MatrizTest, NoCitiesNeedNoDraws) {
  gerador::srand(0);
  gerador::Matriz none = gerador::allocate_matriz(0);
  ASSERT_NE(none, nullptr);
  gerador::fill_matriz(none.get(), 0);
  gerador::Matriz one = gerador::allocate_matriz(1);
  gerador::fill_matriz(one.get(), 1);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(gerador::_lrand(), 0) << "the first draw after seed 0 was taken";
}

// 23171 * 23171 * 4 bytes no longer fit in 32 bits; the block is only
// reserved here, never touched, so this costs no memory.
TEST(MatrizTest, SizeIsComputedIn64Bits) {
  EXPECT_NE(gerador::allocate_matriz(23171), nullptr);
}

TEST(MatrizTest, LargestCountIsRefusedNotOverflowed) {
  EXPECT_EQ(gerador::allocate_matriz(std::numeric_limits<int32_t>::max()),
            nullptr);
}

}  // namespace

#include "matriz.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "random.h"

namespace {

std::vector<int32_t> filled(int32_t n, uint32_t seed) {
  gerador::srand(seed);
  std::unique_ptr<int32_t[]> matriz = gerador::allocate_matriz(n);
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
  std::unique_ptr<int32_t[]> none = gerador::allocate_matriz(0);
  ASSERT_NE(none, nullptr);
  gerador::fill_matriz(none.get(), 0);
  std::unique_ptr<int32_t[]> one = gerador::allocate_matriz(1);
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

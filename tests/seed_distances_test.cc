#include "seed_distances.h"

#include <gtest/gtest.h>

#include <vector>

#include "matriz.h"
#include "random.h"

namespace {

// The matrix gerador writes for (n, seed), by its own fill.
std::vector<int32_t> written(int32_t n, uint32_t seed) {
  gerador::Matriz matriz = gerador::allocate_matriz(n);
  EXPECT_NE(matriz, nullptr);
  gerador::fill_matriz_of_seed(matriz.get(), n, seed);
  const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
  return std::vector<int32_t>(matriz.get(), matriz.get() + cells);
}

TEST(SeedDistances, EveryPairAndRowIsTheWrittenMatrixs) {
  // Sizes around the fill's 64 lanes and its thread split, and seeds at
  // both ends of their range.
  for (const int32_t n : {1, 2, 3, 7, 63, 64, 65, 129, 700}) {
    for (const uint32_t seed : {0U, 1U, 42U, 1765886400U, 4294967295U}) {
      SCOPED_TRACE("n " + std::to_string(n) + ", seed " + std::to_string(seed));
      const std::vector<int32_t> matrix = written(n, seed);
      const gerador::SeedDistances oracle(n, seed);
      std::vector<int32_t> row(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        const int32_t* want = &matrix[static_cast<size_t>(i) * n];
        oracle.row(i, row.data());
        ASSERT_EQ(row, std::vector<int32_t>(want, want + n)) << "row " << i;
        for (int32_t j = 0; j < n; ++j) {
          ASSERT_EQ(oracle.at(i, j), want[j]) << i << ", " << j;
        }
      }
    }
  }
}

TEST(SeedDistances, JumpsAreTheStepsComposed) {
  // Counts whose 11-bit digits are 0, full, or split across tables.
  const uint64_t counts[] = {0,
                             1,
                             2047,
                             2048,
                             2049,
                             (uint64_t{1} << 22) - 1,
                             uint64_t{1} << 32,
                             (uint64_t{1} << 32) + 12345,
                             0x5A5A5A5A5A5A5A5AULL,
                             ~uint64_t{0}};
  for (const uint64_t state : {uint64_t{0}, uint64_t{7}, ~uint64_t{0}}) {
    for (const uint64_t count : counts) {
      // step_map composes the powers of the one step along count's bits.
      const gerador::StepMap map = gerador::step_map(count);
      EXPECT_EQ(gerador::jump_state(state, count),
                state * map.multiplier + map.increment)
          << state << " after " << count;
    }
  }
  gerador::RandomStream stepped{99};
  for (uint64_t count = 0; count < 5000; ++count) {
    ASSERT_EQ(gerador::jump_state(99, count), stepped.state) << count;
    gerador::next_draw(&stepped);
  }
}

TEST(SeedDistances, PairsPastTwoToTheThirtySecondDraw) {
  // n = 92683 is the least count whose triangle has more than 2^32 pairs.
  // The pairs whose draws lie around draw 2^32 are checked against the
  // generator stepped one draw at a time from the seed, with no jump.
  const int32_t n = 92683;
  const uint32_t seed = 1765886400;
  const uint64_t first = (uint64_t{1} << 32) - 3;
  const uint64_t last = (uint64_t{1} << 32) + 3;
  gerador::RandomStream stream{seed};
  std::vector<int32_t> drawn;
  for (uint64_t draw = 0; draw <= last; ++draw) {
    const int32_t value = gerador::next_draw(&stream);
    if (draw >= first) {
      drawn.push_back(gerador::distance_of(value));
    }
  }
  const gerador::SeedDistances oracle(n, seed);
  // Draw 2^32 lies in row i, at column i + 1 + (draw - row start).
  int32_t i = 0;
  while (gerador::triangle_row_start(n, i + 1) <= first) {
    ++i;
  }
  std::vector<int32_t> row(n);
  std::vector<int32_t> next_row(n);
  oracle.row(i, row.data());
  oracle.row(i + 1, next_row.data());
  for (uint64_t draw = first; draw <= last; ++draw) {
    const uint64_t start_of_next = gerador::triangle_row_start(n, i + 1);
    const bool in_next = draw >= start_of_next;
    const int32_t r = in_next ? i + 1 : i;
    const uint64_t start =
        in_next ? start_of_next : gerador::triangle_row_start(n, i);
    const int32_t j = static_cast<int32_t>(r + 1 + (draw - start));
    const int32_t want = drawn[draw - first];
    EXPECT_EQ(oracle.at(r, j), want) << "draw " << draw;
    EXPECT_EQ(oracle.at(j, r), want) << "draw " << draw;
    EXPECT_EQ((in_next ? next_row : row)[j], want) << "draw " << draw;
  }
}

TEST(SeedDistances, ADistancesViewMeasuresToursAsTheMatrix) {
  const int32_t n = 300;
  const std::vector<int32_t> matrix = written(n, 7);
  const gerador::SeedDistances oracle(n, 7);
  const gerador::Distances by_source(n, &oracle);
  const gerador::Distances by_matrix =
      gerador::Distances::of_matrix(n, matrix.data());
  std::vector<int32_t> tour;
  for (int32_t k = 0; k < n; ++k) {
    tour.push_back((k * 7) % n);  // 7 and 300 share no factor
  }
  EXPECT_EQ(gerador::tour_length(by_source, tour),
            gerador::tour_length(by_matrix, tour));
}

// An instance by seed is held whole up to kMostHeldCities, as its file
// would be once read, and computed on demand from one city more: the two
// sides of the boundary, where a bound or a search changes its method.
TEST(SeedDistances, HeldUpToTheMostHeldCitiesComputedAbove) {
  for (const int32_t n :
       {gerador::kMostHeldCities, gerador::kMostHeldCities + 1}) {
    SCOPED_TRACE("n " + std::to_string(n));
    gerador::InstanceData data;
    std::string error;
    ASSERT_TRUE(gerador::instance_of_seed(n, 3, &data, &error)) << error;
    EXPECT_EQ(data.n, n);
    EXPECT_EQ(data.source == nullptr, n == gerador::kMostHeldCities);
    const gerador::SeedDistances oracle(n, 3);
    EXPECT_EQ(data.distances().at(n - 1, n - 2), oracle.at(n - 1, n - 2));
  }
}

}  // namespace

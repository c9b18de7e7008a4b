#include "distance_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matriz.h"
#include "random.h"

namespace gerador {
namespace {

// Counts below, at and past the 64 lanes and their multiples, odd ones and
// a long one, so that the lanes' start, their rounds and the tail are all
// tried; the stream must end where single draws end.
template <typename Out>
void expect_the_draws_in_turn(VectorPath path) {
  for (size_t count : {0, 1, 7, 63, 64, 65, 127, 128, 129, 1000, 100003}) {
    RandomStream one_by_one = stream_of_seed(1765886400, 17);
    std::vector<Out> expected(count);
    for (Out& distance : expected) {
      distance = static_cast<Out>(distance_of(next_draw(&one_by_one)));
    }
    RandomStream filled = stream_of_seed(1765886400, 17);
    std::vector<Out> distances(count);
    next_distances_by(path, &filled, distances.data(), count);
    EXPECT_EQ(distances, expected)
        << "path " << static_cast<int>(path) << ", count " << count;
    EXPECT_EQ(next_draw(&filled), next_draw(&one_by_one))
        << "path " << static_cast<int>(path) << ", count " << count;
  }
}

TEST(DistanceFillTest, EveryPathGivesTheDrawsInTurnAsBytesAndWords) {
  for (VectorPath path : runnable_vector_paths()) {
    expect_the_draws_in_turn<uint8_t>(path);
    expect_the_draws_in_turn<int32_t>(path);
  }
}

TEST(DistanceFillTest, TheWidestPathDividesEveryDrawExactly) {
  RecordProperty("widest_vector_path", static_cast<int>(widest_vector_path()));
  // The draws of the widest path, at the largest count, over the largest
  // draw's neighbours: the division by 100 is exact for every draw.
  for (uint64_t state : {0ULL, 0x7FFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL,
                         0x7FFFFFFF00000000ULL, 0x8000000000000000ULL}) {
    RandomStream one_by_one{state};
    RandomStream filled{state};
    std::vector<uint8_t> distances(4096);
    next_distances(&filled, distances.data(), distances.size());
    for (uint8_t distance : distances) {
      ASSERT_EQ(distance, distance_of(next_draw(&one_by_one)));
    }
  }
}

}  // namespace
}  // namespace gerador

// Runs in a process of its own: the state must not have been seeded yet.
#include <gtest/gtest.h>

#include "random.h"

namespace {

TEST(RandomUnseededTest, DrawsAreThoseAfterSeedOne) {
  EXPECT_EQ(gerador::_lrand(), 5540);
  EXPECT_EQ(gerador::_lrand(), 221838220);
  EXPECT_EQ(gerador::_lrand(), 695693412);
}

}  // namespace

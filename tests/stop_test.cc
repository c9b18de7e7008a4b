#include "stop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace gerador {
namespace {

// Each test runs in a process of its own, so each starts with no stop.

TEST(Stop, TheFirstFailureIsKept) {
  EXPECT_FALSE(stop_requested().load());
  EXPECT_TRUE(first_failure().done());
  stop_by_failure(failed("cannot write n5-s1.txt", 28));
  stop_by_failure(failed("cannot write n5-s2.txt", 5));
  EXPECT_TRUE(stop_requested().load());
  const Result first = first_failure();
  EXPECT_EQ(first.what, "cannot write n5-s1.txt");
  EXPECT_EQ(first.error, 28);
  EXPECT_EQ(stop_signal(), 0);
}

TEST(Stop, TheFirstSignalIsKept) {
  EXPECT_EQ(stop_signal(), 0);
  stop_by_signal(SIGTERM);
  stop_by_signal(SIGINT);
  EXPECT_TRUE(stop_requested().load());
  EXPECT_EQ(stop_signal(), SIGTERM);
  EXPECT_TRUE(first_failure().done());
}

}  // namespace
}  // namespace gerador

// Lookups a second of the distance oracle of (n, seed): random pairs, and
// whole rows.
//   oracle_bench [N [SEED]]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "seed_distances.h"

// Times three ways of reading one oracle in turn: single pairs, whole rows, and the runs right of
// the diagonal, the last two into one reused buffer. The sum carries on through all three, so each
// printed sum includes those before it.
int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atoll(argv[2])) : 7;
  const gerador::SeedDistances oracle(n, seed);
  using Clock = std::chrono::steady_clock;

  // Pairs from a generator of their own, summed so none is left out.
  const int64_t pairs = 20000000;
  uint64_t pick = 88172645463325252ULL;
  int64_t sum = 0;
  Clock::time_point start = Clock::now();
  for (int64_t k = 0; k < pairs; ++k) {
    // A xorshift step never turns a nonzero state into 0, and the fixed start gives the same pairs
    // on every run.
    pick ^= pick << 13;
    pick ^= pick >> 7;
    pick ^= pick << 17;
    // One draw serves both cities, its low half i and its high half j; the two may be equal.
    const auto i = static_cast<int32_t>((pick & 0xFFFFFFFF) % static_cast<uint64_t>(n));
    const auto j = static_cast<int32_t>((pick >> 32) % static_cast<uint64_t>(n));
    sum += oracle.at(i, j);
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("n %d: random pairs %.1f million a second (sum %lld)\n", n,
              pairs / seconds / 1e6, static_cast<long long>(sum));

  std::vector<int32_t> row(static_cast<size_t>(n));
  const int rows = 200;
  start = Clock::now();
  for (int r = 0; r < rows; ++r) {
    // With n 1000000 the rows step from 0 to 199 * 4999 = 994801 without wrapping.
    oracle.row(static_cast<int32_t>((static_cast<int64_t>(r) * 4999) % n), row.data());
    sum += row[static_cast<size_t>(r)];
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("n %d: whole rows %.1f million distances a second (sum %lld)\n", n,
              rows * static_cast<double>(n) / seconds / 1e6,
              static_cast<long long>(sum));
  start = Clock::now();
  for (int r = 0; r < rows; ++r) {
    // The remainder by n - 1 leaves out the last row, which has nothing right of its diagonal.
    const int32_t i = static_cast<int32_t>((static_cast<int64_t>(r) * 4999) % (n - 1));
    oracle.run_right_of_diagonal(i, i + 1, row.data());
    sum += row[0];
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  double cells = 0;
  for (int r = 0; r < rows; ++r) {
    // Runs differ in length, so their cells are counted, outside the timing: with n 1000000, row
    // 4999 gives 995000.
    cells += n - 1 - static_cast<double>((static_cast<int64_t>(r) * 4999) % (n - 1));
  }
  std::printf("n %d: runs right of the diagonal %.1f million distances a second (sum %lld)\n",
              n, cells / seconds / 1e6, static_cast<long long>(sum));
  return 0;
}

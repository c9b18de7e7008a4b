// A second floor for the benchmark: what dd does (write <mib> MiB of zeros to
// c.txt, 1 MiB at a time) plus the least that holding the matrix costs, the
// first touch of a block of n*n*4 bytes taken as gerador takes it, shared by
// two threads as the fill shares it. No program that holds the matrix can be
// faster.
//
//   matrix_floor <n> <mib>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "pages.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: matrix_floor <n> <mib>\n", stderr);
    return 2;
  }
  const size_t n = std::strtoull(argv[1], nullptr, 10);
  const size_t mib = std::strtoull(argv[2], nullptr, 10);
  FILE* fp = std::fopen("c.txt", "w");
  const size_t bytes = n * n * 4;
  char* block = static_cast<char*>(gerador::allocate_pages(bytes));
  if (fp == nullptr || block == nullptr) {
    std::perror("matrix_floor");
    return 1;
  }
  std::thread second_half(
      [&] { std::memset(block + bytes / 2, 1, bytes - bytes / 2); });
  std::memset(block, 1, bytes / 2);
  second_half.join();
  const std::vector<char> zeros(size_t{1} << 20, 0);
  bool written = true;
  for (size_t k = 0; k < mib && written; ++k) {
    written = std::fwrite(zeros.data(), 1, zeros.size(), fp) == zeros.size();
  }
  written = std::fclose(fp) == 0 && written;
  gerador::free_pages(block, bytes);
  return written ? 0 : 1;
}

#include "instance_file.h"

#include <cstddef>

namespace gerador {

namespace {

constexpr char kInstanceFileName[] = "a.txt";

// Tokens are gathered in a block and handed to the stream a block at a time,
// which costs far less than one formatted call per entry.
constexpr size_t kBlockSize = size_t{64} * 1024;
// "-2147483648 " is the longest token.
constexpr size_t kLongestToken = 12;
constexpr uint32_t kDecimalBase = 10;

// Appends value and one space at out; returns the end of what it wrote.
char* append_token(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0U - magnitude;
  }
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % kDecimalBase);
    magnitude /= kDecimalBase;
  } while (magnitude != 0);
  while (count != 0) {
    *out++ = digits[--count];
  }
  *out++ = ' ';
  return out;
}

// Hands the bytes from block to end to the stream; false when that fails.
bool write_block(FILE* fp, const char* block, const char* end) {
  const size_t length = static_cast<size_t>(end - block);
  return std::fwrite(block, 1, length, fp) == length;
}

}  // namespace

FILE* open_instance_file() { return std::fopen(kInstanceFileName, "w"); }

bool write_instance(FILE* fp, int32_t n, const int32_t* matriz) {
  char block[kBlockSize];
  char* end = append_token(block, n);
  const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
  for (size_t k = 0; k < cells; ++k) {
    if (end > block + (kBlockSize - kLongestToken)) {
      if (!write_block(fp, block, end)) {
        return false;
      }
      end = block;
    }
    end = append_token(end, matriz[k]);
  }
  return write_block(fp, block, end);
}

bool close_instance_file(FILE* fp) { return std::fclose(fp) == 0; }

void empty_instance_file() {
  FILE* fp = std::fopen(kInstanceFileName, "w");
  if (fp != nullptr) {
    std::fclose(fp);
  }
}

}  // namespace gerador

/*
 * Turns a matrix into the text of an instance, one block at a time: write_blocks calls a callback
 * for each block, and the cursor that callback captures carries the place in the matrix from one
 * block to the next.
 */
#include "instance_file.h"

#include <cstddef>

#include "block_writer.h"
#include "token_text.h"

namespace gerador {

namespace {

// From this many entries on, a second thread formats while this one writes.
constexpr uint64_t kOverlappedCells = uint64_t{1} << 20;

}  // namespace

bool write_instance(FILE* fp, int32_t n, const int32_t* matriz) {
  // Widened before multiplying: n = 50000 gives 2500000000 entries, more than int32_t holds.
  const uint64_t cells = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
  const int32_t* next = matriz;
  const int32_t* const end = matriz + cells;
  bool count_written = false;
  const FormatBlock format_block = [&](char* block, size_t room, size_t* length,
                                       bool* last) {
    char* out = block;
    if (!count_written) {
      out = append_any_token(out, n);
      count_written = true;
    }
    out = format_entries(out, block + room, &next, end);
    *length = static_cast<size_t>(out - block);
    *last = next == end;
    return true;
  };
  return write_blocks(fp, format_block, cells >= kOverlappedCells);
}

}  // namespace gerador

#include "instance_file.h"

#include <cstddef>

#include "block_writer.h"
#include "helper_thread.h"
#include "token_text.h"

namespace gerador {

FILE* open_instance_file() {
  FILE* fp = open_locked_instance_file();
  if (fp != nullptr) {
    // The writer hands over whole blocks; unbuffered, the stream keeps none
    // of them back to land in the file after it has been emptied.
    std::setvbuf(fp, nullptr, _IONBF, 0);
  }
  return fp;
}

bool close_instance_file(FILE* fp, bool written) {
  // Kept until the close has succeeded: a close can fail after a whole
  // write (a network file system reports a failed writeback there), and
  // the file is then emptied through this one.
  const int spare = duplicate_descriptor(descriptor_of(fp));
  if (!written) {
    empty_descriptor(descriptor_of(fp));
  }
  const bool closed = std::fclose(fp) == 0;
  if (written && !closed && spare != -1) {
    empty_descriptor(spare);
  }
  close_descriptor(spare);
  return written && closed;
}

bool write_instance(FILE* fp, int32_t n, const int32_t* matriz,
                    MatrizFill* fill) {
  const uint64_t cells = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
  const size_t row_length = static_cast<size_t>(n);
  const int32_t* next = matriz;
  const int32_t* const end = matriz + cells;
  // The end of the rows that are whole: with a fill, a row at a time as
  // the fill goes on.
  const auto whole_end = [&] {
    if (fill == nullptr) {
      return end;
    }
    const size_t row = static_cast<size_t>(next - matriz) / row_length;
    return matriz + wait_for_rows(fill, row + 1) * row_length;
  };
  bool count_written = false;
  const FormatBlock format_block = [&](char* block, size_t room, size_t* length,
                                       bool* last) {
    char* out = block;
    if (!count_written) {
      out = append_any_token(out, n);
      count_written = true;
    }
    while (next != end &&
           block + room - out >= static_cast<ptrdiff_t>(2 * kLongestToken)) {
      out = format_entries(out, block + room, &next, whole_end());
    }
    *length = static_cast<size_t>(out - block);
    *last = next == end;
    return true;
  };
  return write_blocks(fp, format_block, cells >= kHelperThreadCells);
}

}  // namespace gerador

// Text made block by block and written to a stream as it is made.
#ifndef GERADOR_BLOCK_WRITER_H_
#define GERADOR_BLOCK_WRITER_H_

#include <cstddef>
#include <cstdio>
#include <functional>

namespace gerador {

// Makes the next block of text: writes at most `room` bytes at block, sets
// *length to how many, and *last on the block that ends the text. Returns
// false to abandon the text; its blocks are made in order, one at a time.
using FormatBlock =
    std::function<bool(char* block, size_t room, size_t* length, bool* last)>;

// The room of a block: a formatter always gets at least this much.
constexpr size_t kSmallBlockSize = size_t{64} * 1024;

// Writes the blocks that format_block makes to fp, up to the last one.
// With overlapped, a second thread makes the next block while this one
// writes the one before; without a second thread, this one does both.
// Returns false when a write fails or the formatter abandons the text.
bool write_blocks(FILE* fp, const FormatBlock& format_block, bool overlapped);

}  // namespace gerador

#endif  // GERADOR_BLOCK_WRITER_H_

// Memory for the distance matrix, taken straight from the system where
// that makes a large block cheaper to fill.
#ifndef GERADOR_PAGES_H_
#define GERADOR_PAGES_H_

#include <cstddef>
#include <cstdint>

namespace gerador {

// Allocates `bytes` of uninitialized memory, aligned for any integer type.
// Returns null when the system refuses them, as it does at once for a block
// larger than the address space or the machine. A block that fits but is
// more than the memory free may still be granted, and the system may then
// end the process as the block is filled.
void* allocate_pages(size_t bytes);

// Gives back a block from allocate_pages(bytes), with the same bytes.
void free_pages(void* block, size_t bytes);

}  // namespace gerador

#endif  // GERADOR_PAGES_H_

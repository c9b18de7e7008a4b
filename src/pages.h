// Memory for the distance matrix, taken straight from the system where
// that makes a large block cheaper to fill.
#ifndef GERADOR_PAGES_H_
#define GERADOR_PAGES_H_

#include <cstddef>

namespace gerador {

// Allocates `bytes` of uninitialized memory, aligned for any integer type.
// Returns null when the system refuses them; a refusal is never deferred to
// the first touch of a page.
void* allocate_pages(size_t bytes);

// Gives back a block from allocate_pages(bytes), with the same bytes.
void free_pages(void* block, size_t bytes);

}  // namespace gerador

#endif  // GERADOR_PAGES_H_

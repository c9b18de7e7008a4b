#include <new>

#include "pages.h"

namespace gerador {

// Large pages on Windows need a privilege that users do not hold, so every
// block comes from the heap.
void* allocate_pages(size_t bytes) {
  return ::operator new(bytes, std::nothrow);
}

void free_pages(void* block, size_t) { ::operator delete(block); }

}  // namespace gerador

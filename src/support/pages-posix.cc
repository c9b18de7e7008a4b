#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "pages.h"

namespace gerador {

namespace {

// On Linux a block of kLargeBlock or more is mapped on 2 MiB boundaries and
// offered to the kernel's transparent huge pages: one fault then maps 2 MiB
// instead of 4 KiB, and a matrix of 400 MB costs 200 faults instead of
// 100 000. On virtual machines, where a fault of a fresh page is slow, that
// already pays for a matrix of 1 MB; below about 256 KiB the heap is as
// fast, and the huge page would only take memory.
#if defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargeBlock = size_t{512} << 10;
constexpr bool kHugePages = true;
#else
// Elsewhere, and under AddressSanitizer, which watches the bounds of heap
// blocks but not of mappings, every block comes from the heap.
constexpr size_t kHugePage = 1;
constexpr size_t kLargeBlock = SIZE_MAX;
constexpr bool kHugePages = false;
#endif

bool on_huge_pages(size_t bytes) {
  return kHugePages && bytes >= kLargeBlock &&
         bytes <= SIZE_MAX - 2 * kHugePage;
}

size_t round_up_to_huge_page(size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocate_pages(size_t bytes) {
  if (!on_huge_pages(bytes)) {
    return ::operator new(bytes, std::nothrow);
  }
  // Mapped one huge page too long, then trimmed to the aligned part. No
  // MAP_NORESERVE: the system counts the mapping against what it can commit
  // and refuses one far past it here.
  const size_t length = round_up_to_huge_page(bytes);
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    return nullptr;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = round_up_to_huge_page(start);
  if (aligned != start) {
    munmap(mapped, aligned - start);
  }
  munmap(reinterpret_cast<void*>(aligned + length),
         kHugePage - (aligned - start));
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without huge pages the block still works, on small pages.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void free_pages(void* block, size_t bytes) {
  if (!on_huge_pages(bytes)) {
    ::operator delete(block);
    return;
  }
  munmap(block, round_up_to_huge_page(bytes));
}

}  // namespace gerador

// Memory for the distance matrix, taken straight from the system where
// that makes a large block cheaper to fill.
#ifndef GERADOR_PAGES_H_
#define GERADOR_PAGES_H_

#include <cstddef>
#include <cstdint>
#include <utility>

namespace gerador {

// Allocates `bytes` of uninitialized memory, aligned for any integer type.
// Returns null when the system refuses them, as it does at once for a block
// larger than the address space or the machine. A block that fits but is
// more than the memory free may still be granted, and the system may then
// end the process as the block is filled.
void* allocate_pages(size_t bytes);

// Gives back a block from allocate_pages(bytes), with the same bytes.
void free_pages(void* block, size_t bytes);

// A block of allocate_pages that is given back when the block goes.
class PageBlock {
 public:
  PageBlock() = default;
  // Takes `bytes`; empty() tells whether the system gave them.
  explicit PageBlock(size_t bytes)
      : data_(allocate_pages(bytes)), bytes_(data_ != nullptr ? bytes : 0) {}
  PageBlock(PageBlock&& other) noexcept { swap(other); }
  PageBlock& operator=(PageBlock&& other) noexcept {
    PageBlock gone(std::move(*this));
    swap(other);
    return *this;
  }
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;
  ~PageBlock() {
    if (data_ != nullptr) {
      free_pages(data_, bytes_);
    }
  }

  bool empty() const { return data_ == nullptr; }
  size_t size() const { return bytes_; }
  template <typename Entry>
  Entry* as() const {
    return static_cast<Entry*>(data_);
  }

 private:
  void swap(PageBlock& other) {
    std::swap(data_, other.data_);
    std::swap(bytes_, other.bytes_);
  }

  void* data_ = nullptr;
  size_t bytes_ = 0;
};

}  // namespace gerador

#endif  // GERADOR_PAGES_H_

// How the fills and the mirrors go easy on the cache: the matrix is worked
// a band of rows at a time, and rows far apart in memory are asked for a
// few rows ahead, so that their loads overlap the copying.
#ifndef GERADOR_PREFETCH_H_
#define GERADOR_PREFETCH_H_

#include <cstddef>

namespace gerador {

// The rows of a band: each row below it then receives kBandRows entries, a
// run of whole cache lines, instead of one scattered entry per row above.
constexpr size_t kBandRows = 64;

constexpr size_t kCacheLineBytes = 64;

// Hints where the compiler offers them; without them, a plain load later.
inline void prefetch_for_read(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

inline void prefetch_for_write(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address, 1);
#else
  static_cast<void>(address);
#endif
}

}  // namespace gerador

#endif  // GERADOR_PREFETCH_H_

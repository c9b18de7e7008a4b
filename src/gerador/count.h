// The count of cities as the user types it.
#ifndef GERADOR_COUNT_H_
#define GERADOR_COUNT_H_

#include <cstdint>
#include <cstdio>

namespace gerador {

// Reads a count the way "%d" does: white space (empty lines too) is skipped,
// an optional sign and decimal digits follow, and the first character after
// them stays unread. Returns false, with *n untouched, when no digits come
// before the end of input or something else, or when the number is negative
// or above INT32_MAX.
bool read_count(FILE* in, int32_t* n);

}  // namespace gerador

#endif  // GERADOR_COUNT_H_

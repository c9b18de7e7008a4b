// Reads an instance: gerador's own text (the count, then the full matrix)
// or TSPLIB's explicit formats, told apart by their first character.
#ifndef GERADOR_INSTANCE_READER_H_
#define GERADOR_INSTANCE_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "distances.h"

namespace gerador {

// An instance's distances, above the diagonal: one byte each while every
// distance fits in a byte, four bytes each otherwise.
struct InstanceData {
  int32_t n = 0;
  // The number the file gives its first city: 0 in gerador's text, 1 in
  // TSPLIB's. Messages name cities as the file does.
  int32_t first_city = 0;
  bool wide = false;  // held in words
  std::vector<uint8_t> bytes;
  std::vector<int32_t> words;

  Distances distances() const {
    return wide ? Distances(n, words.data()) : Distances(n, bytes.data());
  }
};

// Reads the instance at path ("-" for standard input). Accepts TSPLIB's
// TYPE TSP with EDGE_WEIGHT_TYPE EXPLICIT and EDGE_WEIGHT_FORMAT
// FULL_MATRIX, UPPER_ROW, UPPER_DIAG_ROW or LOWER_DIAG_ROW. Distances are
// integers from 0 to 2147483647, and a full matrix must be symmetric; the
// diagonal is not read. Returns false with *error naming the line and the
// fault, in the user's words.
bool read_instance(const std::string& path, InstanceData* instance,
                   std::string* error);

}  // namespace gerador

#endif  // GERADOR_INSTANCE_READER_H_

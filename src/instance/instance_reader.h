// Reads an instance: gerador's own text (the count, then the full matrix),
// TSPLIB's explicit formats, or NumPy's .npy of a square array, told apart
// by their first bytes.
#ifndef GERADOR_INSTANCE_READER_H_
#define GERADOR_INSTANCE_READER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coordinate_metric.h"
#include "distances.h"
#include "matriz.h"
#include "pages.h"

namespace gerador {

// An instance's distances, above the diagonal: one byte each while every
// distance fits in a byte, four bytes each otherwise.
struct InstanceData {
  int32_t n = 0;
  // The number the file gives its first city: 0 in gerador's text and in
  // .npy, 1 in TSPLIB's. Messages name cities as the file does.
  int32_t first_city = 0;
  std::string comment;  // a TSPLIB file's first COMMENT, or empty
  bool wide = false;    // held in words
  // The triangle's pair_count(n) entries, bytes or, when wide, int32;
  PageBlock triangle;
  // or, for an instance too large to hold, the source that computes them.
  std::shared_ptr<const DistanceSource> source;

  Distances distances() const {
    if (source) {
      return Distances(n, source.get());
    }
    return wide ? Distances(n, triangle.as<int32_t>())
                : Distances(n, triangle.as<uint8_t>());
  }
};

// Reads the instance at path ("-" for standard input). Accepts TSPLIB's
// TYPE TSP with EDGE_WEIGHT_TYPE EXPLICIT and EDGE_WEIGHT_FORMAT
// FULL_MATRIX, UPPER_ROW, UPPER_DIAG_ROW or LOWER_DIAG_ROW, and a .npy
// array of (n, n) integers of 1, 2, 4 or 8 bytes. Distances are integers
// from 0 to 2147483647, a full matrix must be symmetric, and a city's
// distance to itself, where the file gives it, must be 0. Returns false with
// *error naming the line and the fault, in the user's words. A count that the
// rest of a regular file cannot hold is refused before memory is taken for it.
bool read_instance(const std::string& path, InstanceData* instance,
                   std::string* error);

// Gives the memory of an n by n matrix of int32, or returns nullptr with
// *error saying why not.
using MatrixMemory = std::function<int32_t*(int32_t n, std::string* error)>;

// The same reading into the whole matrix, row by row, with 0 on the
// diagonal, in memory that `memory` gives once the count is known and
// the file can hold it. *n is the count. A failure to open or read the
// file leaves its errno in *cause; a fault of what it holds, 0.
bool read_instance_matrix(const std::string& path, const MatrixMemory& memory,
                          int32_t* n, std::string* error, int* cause);

// The same into a Matriz of its own, *matrix, allocated once the count is
// known. *too_large is set where the memory could not hold the matrix.
bool read_instance_matriz(const std::string& path, Matriz* matrix, int32_t* n,
                          std::string* error, int* cause, bool* too_large);

// The cities' places in a TSPLIB file of NODE_COORD_SECTION, read as
// read_instance reads them, into *points; *has_points false, and nothing
// read past the header, for a file of distances alone. False with *error
// and *cause as read_instance_matrix gives them.
bool read_instance_points(const std::string& path, std::vector<Point>* points,
                          bool* has_points, std::string* error, int* cause);

}  // namespace gerador

#endif  // GERADOR_INSTANCE_READER_H_

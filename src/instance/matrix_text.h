// An instance's file in each of its formats: the headers that every writer
// shares, and a whole matrix of any distances written in them.
#ifndef GERADOR_MATRIX_TEXT_H_
#define GERADOR_MATRIX_TEXT_H_

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "coordinate_metric.h"

namespace gerador {

// kTsplibCoords: TSPLIB's NODE_COORD_SECTION of EUC_2D points, for the
// instances whose cities are points.
enum class InstanceFormat { kTxt, kTsplib, kTsplibUpper, kNpy, kTsplibCoords };

// True for the formats that TSPLIB defines.
bool is_tsplib(InstanceFormat format);

// The format of its name: "txt", "tsplib", "tsplib-upper", "npy" or
// "tsplib-coords". Returns false for any other name.
bool format_of_name(const std::string& name, InstanceFormat* format);

// The bytes before the array of a .npy file of an (n, n) array of
// little-endian int32 in C order, as NumPy's save writes them.
std::string npy_header(int32_t n);

// Why `text` cannot be the value of a TSPLIB keyword line that reads back
// as it is, named `what` ("the name"): a control character, a line break
// among them, would end the line or hide in it. Empty for none.
std::string keyword_value_fault(const std::string& what,
                                const std::string& text);

// What a TSPLIB file of n cities says of itself when its writer says
// nothing: "gerador instance, 4 cities".
std::string default_tsplib_comment(int32_t n);

// The keywords of a TSPLIB instance of n cities up to its
// EDGE_WEIGHT_SECTION line: FULL_MATRIX for kTsplib, UPPER_ROW for
// kTsplibUpper.
std::string tsplib_header(InstanceFormat format, int32_t n,
                          const std::string& name, const std::string& comment);

// "1 city", "2 cities".
std::string cities(int64_t n);

// "the matrix is not symmetric: row 3 column 2 holds 8, row 2 column 3
// holds 7", with the rows and columns numbered as the file numbers them.
std::string asymmetry_text(int64_t row, int64_t column, int64_t value,
                           int64_t mirror);

// "the distance from city 3 to itself is 7, not 0", the city numbered as
// the file numbers it.
std::string self_distance_text(int64_t city, int64_t value);

// The first reason why the n by n matrix is not one that the readers
// take: a distance outside 0 to 2147483647, one from a city to itself
// that is not 0, or one that differs from its mirror. Empty for none.
std::string matrix_fault(const int32_t* matrix, int32_t n);

// Writes the n by n matrix, row by row, to file in the format: txt as
// gerador writes a.txt, the TSPLIB formats after tsplib_header with one
// line a row and EOF, npy as NumPy saves an int32 array. The matrix must
// be symmetric with distances of 0 to 2147483647. Returns 0 or the errno
// of the first write that failed.
int write_matrix_text(FILE* file, InstanceFormat format, const int32_t* matrix,
                      int32_t n, const std::string& name,
                      const std::string& comment);

// Row i of an n by n matrix, asked for in order, or null to stop the text.
using MatrixRow = std::function<const int32_t*(int32_t i)>;
// Told the bytes of each piece of text once it is written.
using TextWritten = std::function<void(size_t bytes)>;

// The same with the rows made as they are written. Returns ECANCELED where
// a row was null.
int write_rows_text(FILE* file, InstanceFormat format, int32_t n,
                    const MatrixRow& row, const std::string& name,
                    const std::string& comment,
                    const TextWritten& written = nullptr);

// Writes TSPLIB's file of the points with EUC_2D distances: its keywords,
// then in NODE_COORD_SECTION each city's number from 1 and its x and y,
// and EOF. Returns 0 or the errno of the first write that failed.
int write_points_text(FILE* file, const std::vector<GridPoint>& points,
                      const std::string& name, const std::string& comment,
                      const TextWritten& written = nullptr);

}  // namespace gerador

#endif  // GERADOR_MATRIX_TEXT_H_

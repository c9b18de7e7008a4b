// TSPLIB instances given by their cities' coordinates (NODE_COORD_SECTION),
// with TSPLIB's own distance functions, so that a published optimum is
// the optimum of the distances computed here.
#ifndef GERADOR_NODE_COORDINATES_H_
#define GERADOR_NODE_COORDINATES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "text_scanner.h"

namespace gerador {

enum class CoordinateMetric {
  kEuc2d,   // the Euclidean distance, rounded to the nearest integer
  kCeil2d,  // the Euclidean distance, rounded up
  kAtt,     // the pseudo-Euclidean distance of att48 and att532
  kGeo,     // on the sphere, from degrees and minutes as DDD.MM
};

struct Point {
  double x = 0;
  double y = 0;
};

// The metric of an EDGE_WEIGHT_TYPE, in upper case; false for a type that
// is not one of coordinates read here.
bool metric_of_name(const std::string& name, CoordinateMetric* metric);

// The distance between two cities as TSPLIB defines it for the metric,
// which may pass what a distance here can be (2147483647): the caller
// refuses it then. One too large for 64 bits, as far-apart coordinates
// give, is kTooFar.
constexpr int64_t kTooFar = INT64_MAX;
int64_t coordinate_distance(CoordinateMetric metric, const Point& a,
                            const Point& b);

// Reads NODE_COORD_SECTION's n lines after its keyword: each a city's
// number, 1 to n, each once, in any order, and its two coordinates, finite
// decimal numbers (digits, a point, an exponent), and nothing more on the
// line. Memory grows with the lines read and the largest city they name,
// not with n, so that a count the file does not fill costs little. Returns
// false with *error naming the line and the fault, at the first.
bool read_node_coordinates(TextScanner* in, int32_t n,
                           std::vector<Point>* points, std::string* error);

}  // namespace gerador

#endif  // GERADOR_NODE_COORDINATES_H_

// TSPLIB's distance functions of cities given by coordinates, as its
// definition gives them, so that a published optimum is the optimum of the
// distances computed here.
#ifndef GERADOR_COORDINATE_METRIC_H_
#define GERADOR_COORDINATE_METRIC_H_

#include <cstdint>
#include <string>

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

// A city at integer coordinates, as the point families make them.
struct GridPoint {
  int32_t x;
  int32_t y;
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

}  // namespace gerador

#endif  // GERADOR_COORDINATE_METRIC_H_

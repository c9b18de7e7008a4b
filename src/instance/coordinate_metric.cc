#include "coordinate_metric.h"

#include <algorithm>
#include <cmath>

namespace gerador {
namespace {

// TSPLIB's constants for GEO, as its definition gives them: the results
// of the published optima depend on exactly these.
constexpr double kGeoPi = 3.141592;
constexpr double kEarthRadius = 6378.388;
constexpr double kMinutesPerDegree = 60;
constexpr double kDegreesPerHalfTurn = 180;

// Beyond this a distance is refused whatever it is, and a double is still
// far inside what 64 bits hold, so that no conversion overflows.
constexpr double kFarthest = 1e18;

// The distance `value`, rounded down, for the non-negative values TSPLIB's
// functions give; kTooFar past kFarthest, or for an infinite one.
int64_t rounded_down_or_too_far(double value) {
  return value < kFarthest ? static_cast<int64_t>(value) : kTooFar;
}

// TSPLIB's nint: the nearest integer, halves up.
int64_t nearest_integer(double value) {
  return rounded_down_or_too_far(value + 0.5);
}

// DDD.MM, degrees and minutes, in radians: the whole degrees are those
// before the point, truncated toward 0 as TSPLIB's own code does.
double geo_radians(double degrees_minutes) {
  const double degrees = std::trunc(degrees_minutes);
  const double minutes = (degrees_minutes - degrees) * 100;
  return kGeoPi * (degrees + minutes / kMinutesPerDegree) / kDegreesPerHalfTurn;
}

}  // namespace

bool metric_of_name(const std::string& name, CoordinateMetric* metric) {
  if (name == "EUC_2D") {
    *metric = CoordinateMetric::kEuc2d;
  } else if (name == "CEIL_2D") {
    *metric = CoordinateMetric::kCeil2d;
  } else if (name == "ATT") {
    *metric = CoordinateMetric::kAtt;
  } else if (name == "GEO") {
    *metric = CoordinateMetric::kGeo;
  } else {
    return false;
  }
  return true;
}

int64_t coordinate_distance(CoordinateMetric metric, const Point& a,
                            const Point& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  switch (metric) {
    case CoordinateMetric::kEuc2d:
      return nearest_integer(std::sqrt(dx * dx + dy * dy));
    case CoordinateMetric::kCeil2d:
      return rounded_down_or_too_far(std::ceil(std::sqrt(dx * dx + dy * dy)));
    case CoordinateMetric::kAtt: {
      const double r = std::sqrt((dx * dx + dy * dy) / 10.0);
      const int64_t t = nearest_integer(r);
      return t == kTooFar || static_cast<double>(t) >= r ? t : t + 1;
    }
    case CoordinateMetric::kGeo: {
      // x is the latitude, y the longitude.
      const double q1 = std::cos(geo_radians(a.y) - geo_radians(b.y));
      const double q2 = std::cos(geo_radians(a.x) - geo_radians(b.x));
      const double q3 = std::cos(geo_radians(a.x) + geo_radians(b.x));
      // Rounding can take the cosine a hair past 1 for cities at one
      // place, where acos has no value; they are the least apart.
      const double cosine = 0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3);
      return rounded_down_or_too_far(
          kEarthRadius * std::acos(std::clamp(cosine, -1.0, 1.0)) + 1.0);
    }
  }
  return 0;
}

}  // namespace gerador

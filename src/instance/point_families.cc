// The uniform and clustered families: cities at integer points of the
// square, and EUC_2D between them.
#include <algorithm>
#include <cmath>

#include "coordinate_metric.h"
#include "family.h"
#include "random.h"

namespace gerador {

namespace {

GridPoint uniform_point(RandomStream* stream) {
  const int32_t x = static_cast<int32_t>(uniform_below(stream, kSquareSide));
  const int32_t y = static_cast<int32_t>(uniform_below(stream, kSquareSide));
  return {x, y};
}

// The sum of twelve draws less its mean, 6 * (2^31 - 1): Irwin and Hall's
// deviate, of variance 2^62 - 1, so that over 2^31 it is nearly a standard
// normal one but for tails that end at six deviations. It needs no
// logarithm or cosine, so no C library's rounding decides a point.
int64_t centred_sum(RandomStream* stream) {
  int64_t sum = 0;
  for (int k = 0; k < kDrawsPerDeviate; ++k) {
    sum += next_draw(stream);
  }
  return sum - int64_t{kDrawsPerDeviate / 2} * kDrawMask;
}

// The nearest integer to t, halves away from 0, by conversion and
// subtraction alone: exact for |t| < 2^52.
int64_t nearest_integer_of(double t) {
  const int64_t whole = static_cast<int64_t>(t);       // toward 0, exact
  const double rest = t - static_cast<double>(whole);  // exact
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

// A clustered city's offset from its centre in one coordinate: the
// deviate scaled to the standard deviation kSquareSide / sqrt(n),
// round(s * 10^6 / sqrt(n) / 2^31). s * 10^6 is below 2^55, exact in a
// double; the square root and the division are correctly rounded, and
// the division by 2^31 exact.
int64_t clustered_offset(RandomStream* stream, double root_n) {
  const double scaled = static_cast<double>(centred_sum(stream)) * kSquareSide;
  return nearest_integer_of(scaled / root_n / 2147483648.0);
}

int32_t clipped(int64_t coordinate) {
  return static_cast<int32_t>(
      std::min<int64_t>(std::max<int64_t>(coordinate, 0), kSquareSide - 1));
}

}  // namespace

std::vector<GridPoint> family_points(const Family& family, int32_t n,
                                     uint32_t seed) {
  RandomStream stream = stream_of_seed(seed, 0);
  std::vector<GridPoint> points(static_cast<size_t>(n));
  if (family.kind == FamilyKind::kUniform) {
    for (GridPoint& point : points) {
      point = uniform_point(&stream);
    }
    return points;
  }
  const int32_t centre_count = std::max(1, n / kCitiesPerCentre);
  std::vector<GridPoint> centres(static_cast<size_t>(centre_count));
  for (GridPoint& centre : centres) {
    centre = uniform_point(&stream);
  }
  const double root_n = std::sqrt(static_cast<double>(n));
  for (GridPoint& point : points) {
    const GridPoint& centre =
        centres[uniform_below(&stream, static_cast<uint32_t>(centre_count))];
    const int64_t dx = clustered_offset(&stream, root_n);
    const int64_t dy = clustered_offset(&stream, root_n);
    point = {clipped(centre.x + dx), clipped(centre.y + dy)};
  }
  return points;
}

int32_t euc_2d(const GridPoint& a, const GridPoint& b) {
  // The squared distance, at most 2 * 10^12, is exact in a double, and the
  // square root correctly rounded: the same on every platform.
  return static_cast<int32_t>(coordinate_distance(CoordinateMetric::kEuc2d,
                                                  {double(a.x), double(a.y)},
                                                  {double(b.x), double(b.y)}));
}

}  // namespace gerador

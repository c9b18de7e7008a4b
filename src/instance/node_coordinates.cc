#include "node_coordinates.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <new>

#include "say.h"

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
int64_t whole(double value) {
  return value < kFarthest ? static_cast<int64_t>(value) : kTooFar;
}

// TSPLIB's nint: the nearest integer, halves up.
int64_t nearest_integer(double value) { return whole(value + 0.5); }

// DDD.MM, degrees and minutes, in radians: the whole degrees are those
// before the point, truncated toward 0 as TSPLIB's own code does.
double geo_radians(double degrees_minutes) {
  const double degrees = std::trunc(degrees_minutes);
  const double minutes = (degrees_minutes - degrees) * 100;
  return kGeoPi * (degrees + minutes / kMinutesPerDegree) / kDegreesPerHalfTurn;
}

// A decimal number, digits with a point and an exponent as TSPLIB's files
// write them, read by from_chars: the same whatever locale the process was
// given (a Python caller's de_DE would read "0.5" as 0 with strtod), and
// neither hexadecimal nor "inf". False for anything else, and for a value
// out of the double's range.
bool read_real(const std::string& text, double* value) {
  // A plus sign, which strtod took, is taken still: files may hold one.
  const bool plus = !text.empty() && text[0] == '+';
  const char* first = text.data() + (plus ? 1 : 0);
  const char* last = text.data() + text.size();
  if (first == last || (plus && *first == '-')) {
    return false;
  }
  const std::from_chars_result read =
      std::from_chars(first, last, *value, std::chars_format::general);
  return read.ec == std::errc() && read.ptr == last && std::isfinite(*value);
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
      return whole(std::ceil(std::sqrt(dx * dx + dy * dy)));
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
      return whole(kEarthRadius * std::acos(std::clamp(cosine, -1.0, 1.0)) +
                   1.0);
    }
  }
  return 0;
}

bool read_node_coordinates(TextScanner* in, int32_t n,
                           std::vector<Point>* points, std::string* error) {
  // Taken in the file's order, and placed once all n lines have come.
  struct Given {
    int32_t city;
    int64_t line;
    Point point;
  };
  // Grows with the lines the file holds; a machine that cannot hold them
  // cannot hold the instance either, which the reader then says.
  std::vector<Given> given;
  // The cities named so far, grown to the largest: a city named twice is
  // refused at its second line, not after every line the count allows.
  std::vector<bool> named;
  std::string words[3];
  for (int32_t count = 0; count < n; ++count) {
    if (!in->skip_blanks()) {
      *error = in->failed() ? in->failure()
                            : "the file ends after " + std::to_string(count) +
                                  " of the " + std::to_string(n) +
                                  " cities' coordinates";
      return false;
    }
    const int64_t line = in->line_number();
    for (std::string& word : words) {
      in->skip_blanks();
      if (in->line_number() != line || !in->word(&word)) {
        *error = at_line(line) +
                 "a city's line is its number and its two coordinates";
        return false;
      }
      // A keyword where a city's number should be: the section ends early.
      if (&word == &words[0] &&
          std::isalpha(static_cast<unsigned char>(word[0]))) {
        *error = at_line(line) + quoted(word) + " ends the coordinates after " +
                 std::to_string(count) + " of the " + std::to_string(n) +
                 " cities";
        return false;
      }
    }
    if (in->skip_blanks() && in->line_number() == line) {
      *error = at_line(line) +
               "a city's line is its number and its two coordinates, and "
               "no more";
      return false;
    }
    Given city{0, line, {}};
    if (!read_count(words[0], line, "the city ", &city.city, error)) {
      return false;
    }
    if (city.city < 1 || city.city > n) {
      *error = at_line(line) + "city " + words[0] + " is not one of 1 to " +
               std::to_string(n);
      return false;
    }
    if (!read_real(words[1], &city.point.x) ||
        !read_real(words[2], &city.point.y)) {
      *error = at_line(line) + "city " + words[0] +
               "'s coordinates are not two numbers: '" + quoted(words[1]) +
               "' '" + quoted(words[2]) + "'";
      return false;
    }
    const size_t at = static_cast<size_t>(city.city) - 1;
    if (at < named.size() && named[at]) {
      const auto first = std::find_if(
          given.begin(), given.end(),
          [&](const Given& earlier) { return earlier.city == city.city; });
      *error = at_line(line) + "city " + std::to_string(city.city) +
               " was given on line " + std::to_string(first->line) +
               " already";
      return false;
    }
    try {
      if (at >= named.size()) {
        named.resize(std::min(std::max(at + 1, 2 * named.size()),
                              static_cast<size_t>(n)));
      }
      named[at] = true;
      given.push_back(city);
    } catch (const std::bad_alloc&) {
      *error = "not enough memory for " + std::to_string(n) + " cities";
      return false;
    }
  }
  try {
    points->assign(static_cast<size_t>(n), Point());
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for " + std::to_string(n) + " cities";
    return false;
  }
  for (const Given& city : given) {
    (*points)[static_cast<size_t>(city.city) - 1] = city.point;
  }
  return true;
}

}  // namespace gerador

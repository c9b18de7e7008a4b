#include "node_coordinates.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <new>

#include "say.h"

namespace gerador {
namespace {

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
               " was given on line " + std::to_string(first->line) + " already";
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

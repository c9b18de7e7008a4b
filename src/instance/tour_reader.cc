#include "tour_reader.h"

#include <cctype>
#include <unordered_map>

#include "matriz.h"
#include "say.h"
#include "text_scanner.h"

namespace gerador {
namespace {

// The TSPLIB keywords up to TOUR_SECTION, read whatever their case.
bool read_tour_header(TextScanner* in, int32_t* n, std::string* fault) {
  KeywordLines given;
  std::string key;
  std::string value;
  int64_t line = 0;
  for (;;) {
    if (!in->keyword("TOUR_SECTION", &key, &value, &line, fault) ||
        !given.first_time(key, line, fault)) {
      return false;
    }
    if (key == "TOUR_SECTION") {
      return true;
    }
    if (key == "TYPE" && upper_case(value) != "TOUR") {
      *fault = at_line(line) + "TYPE " + quoted(value) + ": not a tour";
      return false;
    }
    if (key == "DIMENSION" && *n == kCountOfTheFile) {
      if (!read_count(value, line, "DIMENSION ", n, fault)) {
        return false;
      }
    } else if (key == "DIMENSION" && value != std::to_string(*n)) {
      *fault = at_line(line) + "DIMENSION " + quoted(value) +
               " differs from the instance's " + std::to_string(*n) + " cities";
      return false;
    }
    if (key == "EOF" || key.find("_SECTION") != std::string::npos) {
      *fault = at_line(line) + quoted(key) + " comes before any TOUR_SECTION";
      return false;
    }
  }
}

// The lines where each city was seen, for a count known or not.
class SeenCities {
 public:
  explicit SeenCities(int32_t n) : n_(n) {
    if (n != kCountOfTheFile) {
      lines_.assign(static_cast<size_t>(n), 0);
    }
  }
  // The line where city (from 0) was seen before, or 0.
  int64_t before(int64_t city) const {
    if (n_ != kCountOfTheFile) {
      return lines_[static_cast<size_t>(city)];
    }
    const auto seen = lines_by_city_.find(city);
    return seen == lines_by_city_.end() ? 0 : seen->second;
  }
  void see(int64_t city, int64_t line) {
    if (n_ != kCountOfTheFile) {
      lines_[static_cast<size_t>(city)] = line;
    } else {
      lines_by_city_.emplace(city, line);
    }
  }

 private:
  int32_t n_;
  std::vector<int64_t> lines_;
  std::unordered_map<int64_t, int64_t> lines_by_city_;
};

// The cities numbered from `first`: a TSPLIB tour's up to -1, EOF or the
// file's end; a counted list's n of them, which -1 or EOF may follow. With
// n kCountOfTheFile, n is the number of cities named, checked at the end.
bool read_cities(TextScanner* in, int32_t n, int32_t first, bool tsplib,
                 std::vector<int32_t>* tour, std::string* fault) {
  SeenCities seen(n);
  const int64_t last_city = n == kCountOfTheFile
                                ? int64_t{kLargestCount} - 1 + first
                                : int64_t{n} - 1 + first;
  int64_t city = 0;
  while (in->skip_blanks()) {
    const int64_t line = in->line_number();
    const TextScanner::Number read = in->number(&city);
    const std::string token =
        read == TextScanner::Number::kRead ? std::to_string(city) : in->token();
    if (token == "-1" || upper_case(token) == "EOF") {
      if (tsplib || tour->size() == static_cast<size_t>(n)) {
        break;
      }
      *fault = at_line(line) + quoted(token) + " ends the list after " +
               std::to_string(tour->size()) + " of its " + std::to_string(n) +
               " cities";
      return false;
    }
    if (read == TextScanner::Number::kNotANumber) {
      *fault = at_line(line) + "'" + quoted(token) + "' is not a city";
      return false;
    }
    if (read == TextScanner::Number::kTooLong) {
      *fault = at_line(line) + "'" + quoted(token) + "' is too long for a city";
      return false;
    }
    if (read != TextScanner::Number::kRead || city < first ||
        city > last_city) {
      *fault = at_line(line) + "city " + quoted(token) +
               " is out of range: the cities are " + std::to_string(first) +
               " to " + std::to_string(last_city);
      return false;
    }
    const int64_t index = city - first;
    if (const int64_t before = seen.before(index)) {
      *fault = at_line(line) + "city " + token +
               " appears twice (first on line " + std::to_string(before) + ")";
      return false;
    }
    seen.see(index, line);
    tour->push_back(static_cast<int32_t>(index));
  }
  if (in->failed()) {
    *fault = in->failure();
    return false;
  }
  const int32_t count =
      n == kCountOfTheFile ? static_cast<int32_t>(tour->size()) : n;
  for (int32_t c = 0; c < count; ++c) {
    if (seen.before(c) == 0) {
      *fault = "city " + std::to_string(c + first) + " is missing";
      return false;
    }
  }
  return true;
}

// A counted list's first token: n, the instance's count.
bool read_list_count(TextScanner* in, int32_t* n, std::string* fault) {
  const int64_t line = in->line_number();
  int64_t count = 0;
  const TextScanner::Number read = in->number(&count);
  const std::string token =
      read == TextScanner::Number::kRead ? std::to_string(count) : in->token();
  if (read != TextScanner::Number::kRead || count < 0) {
    *fault = at_line(line) + quoted(token) + " is not a count of cities";
    return false;
  }
  if (*n == kCountOfTheFile) {
    return read_count(token, line, "", n, fault);
  }
  if (count != *n) {
    *fault = at_line(line) + "the list has " + token +
             " cities, the instance " + std::to_string(*n);
    return false;
  }
  return true;
}

}  // namespace

TourCheck read_tour(const std::string& path, int32_t n) {
  TourCheck check;
  TextScanner in;
  if (!in.open(path, &check.fault)) {
    check.cause = in.failure_cause();
    return check;
  }
  if (!in.skip_blanks()) {
    check.fault = in.failed() ? in.failure() : "the file is empty";
    check.cause = in.failure_cause();
    return check;
  }
  // A TSPLIB tour starts with a keyword; anything else is read as the count
  // of a list, and refused as that.
  const bool tsplib = std::isalpha(in.peek());
  if (tsplib ? !read_tour_header(&in, &n, &check.fault)
             : !read_list_count(&in, &n, &check.fault)) {
    return check;
  }
  check.valid =
      read_cities(&in, n, tsplib ? 1 : 0, tsplib, &check.tour, &check.fault);
  if (!check.valid) {
    check.tour.clear();
    check.cause = in.failure_cause();
  }
  return check;
}

}  // namespace gerador

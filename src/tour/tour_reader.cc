#include "tour_reader.h"

#include <cctype>

#include "text_scanner.h"

namespace gerador {
namespace {

// The TSPLIB keywords up to TOUR_SECTION.
bool read_tour_header(TextScanner* in, int32_t n, std::string* fault) {
  std::string key;
  std::string value;
  int64_t line = 0;
  for (;;) {
    if (!in->keyword("TOUR_SECTION", &key, &value, &line, fault)) {
      return false;
    }
    if (key == "TOUR_SECTION") {
      return true;
    }
    if (key == "TYPE" && value != "TOUR") {
      *fault = at_line(line) + "TYPE " + value + ": not a tour";
      return false;
    }
    if (key == "DIMENSION" && value != std::to_string(n)) {
      *fault = at_line(line) + "DIMENSION " + value +
               " differs from the instance's " + std::to_string(n) + " cities";
      return false;
    }
    if (key == "EOF" || key.find("_SECTION") != std::string::npos) {
      *fault = at_line(line) + key + " comes before any TOUR_SECTION";
      return false;
    }
  }
}

// The cities up to -1, EOF or the file's end, numbered from `first`.
bool read_cities(TextScanner* in, int32_t n, int32_t first,
                 std::vector<int32_t>* tour, std::string* fault) {
  std::vector<int64_t> seen_on(static_cast<size_t>(n), 0);
  int64_t city = 0;
  while (in->skip_blanks()) {
    const int64_t line = in->line_number();
    const TextScanner::Number read = in->number(&city);
    const std::string token =
        read == TextScanner::Number::kRead ? std::to_string(city) : in->token();
    if (token == "-1" || token == "EOF") {
      break;
    }
    if (read == TextScanner::Number::kNotANumber) {
      *fault = at_line(line) + "'" + token + "' is not a city";
      return false;
    }
    if (read == TextScanner::Number::kTooLarge || city < first ||
        city >= int64_t{n} + first) {
      *fault = at_line(line) + "city " + token +
               " is out of range: the cities are " + std::to_string(first) +
               " to " + std::to_string(int64_t{n} - 1 + first);
      return false;
    }
    const int32_t index = static_cast<int32_t>(city - first);
    if (seen_on[size_t(index)] != 0) {
      *fault = at_line(line) + "city " + token +
               " appears twice (first on line " +
               std::to_string(seen_on[size_t(index)]) + ")";
      return false;
    }
    seen_on[size_t(index)] = line;
    tour->push_back(index);
  }
  if (in->failed()) {
    *fault = "cannot read it to its end";
    return false;
  }
  for (int32_t c = 0; c < n; ++c) {
    if (seen_on[size_t(c)] == 0) {
      *fault = "city " + std::to_string(c + first) + " is missing";
      return false;
    }
  }
  return true;
}

}  // namespace

TourCheck read_tour(const std::string& path, int32_t n) {
  TourCheck check;
  TextScanner in;
  if (!in.open(path, &check.fault)) {
    return check;
  }
  if (!in.skip_blanks()) {
    check.fault = in.failed() ? "cannot read it" : "the file is empty";
    return check;
  }
  int32_t first = 1;
  if (std::isdigit(in.peek())) {
    first = 0;
    const int64_t line = in.line_number();
    const std::string count = in.word();
    if (count != std::to_string(n)) {
      check.fault = at_line(line) + "the list has " + count +
                    " cities, the instance " + std::to_string(n);
      return check;
    }
  } else if (!read_tour_header(&in, n, &check.fault)) {
    return check;
  }
  check.valid = read_cities(&in, n, first, &check.tour, &check.fault);
  if (!check.valid) {
    check.tour.clear();
  }
  return check;
}

}  // namespace gerador

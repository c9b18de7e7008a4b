#include "tour_reader.h"

#include <algorithm>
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
  std::string written;
  std::string value;
  int64_t line = 0;
  for (;;) {
    if (!in->keyword("TOUR_SECTION", &written, &value, &line, fault) ||
        !given.accept(written, value, line, fault)) {
      return false;
    }
    const std::string key = upper_case(written);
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

// The lines where each city was seen: a line for each of the n cities
// where the list is long enough to name them, so that memory follows what
// the file holds, not a count it only claims; a map of those named else.
class SeenCities {
 public:
  SeenCities(int32_t n, size_t named)
      : by_index_(n != kCountOfTheFile &&
                  static_cast<uint64_t>(n) <= 2 * uint64_t{named} + 1024) {
    if (by_index_) {
      lines_.assign(static_cast<size_t>(n), 0);
    }
  }
  // The line where city (from 0) was seen before, or 0.
  int64_t before(int64_t city) const {
    if (by_index_) {
      return lines_[static_cast<size_t>(city)];
    }
    const auto seen = lines_by_city_.find(city);
    return seen == lines_by_city_.end() ? 0 : seen->second;
  }
  void see(int64_t city, int64_t line) {
    if (by_index_) {
      lines_[static_cast<size_t>(city)] = line;
    } else {
      lines_by_city_.emplace(city, line);
    }
  }

 private:
  bool by_index_;
  std::vector<int64_t> lines_;
  std::unordered_map<int64_t, int64_t> lines_by_city_;
};

struct ListNumber {
  int64_t value;
  int64_t line;
};

// The numbers of a list as the file gives them, and the -1 or EOF that
// ended it (`end_mark`, empty for the file's end).
struct NumberList {
  std::vector<ListNumber> numbers;
  std::string end_mark;
  int64_t end_line = 0;
};

// Reads the list's numbers, at most `most` of them: more cannot be a tour.
// A plain list's first number is never its end, so that a -1 there is
// refused as a count.
bool read_numbers(TextScanner* in, bool tsplib, size_t most, NumberList* list,
                  std::string* fault) {
  int64_t value = 0;
  while (list->numbers.size() < most && in->skip_blanks()) {
    const int64_t line = in->line_number();
    const TextScanner::Number read = in->number(&value);
    const std::string token = read == TextScanner::Number::kRead
                                  ? std::to_string(value)
                                  : in->token();
    const bool first_of_plain = !tsplib && list->numbers.empty();
    if ((token == "-1" || upper_case(token) == "EOF") && !first_of_plain) {
      list->end_mark = token;
      list->end_line = line;
      break;
    }
    if (read == TextScanner::Number::kTooLong) {
      *fault = at_line(line) + "'" + quoted(token) + "' is too long for a city";
      return false;
    }
    if (read != TextScanner::Number::kRead && first_of_plain) {
      *fault = at_line(line) + quoted(token) + " is not a count of cities";
      return false;
    }
    if (read == TextScanner::Number::kNotANumber) {
      *fault = at_line(line) + "'" + quoted(token) + "' is not a city";
      return false;
    }
    if (read == TextScanner::Number::kTooLarge) {
      *fault = at_line(line) + "city " + quoted(token) + " is out of range";
      return false;
    }
    list->numbers.push_back({value, line});
  }
  if (in->failed()) {
    *fault = in->failure();
    return false;
  }
  return true;
}

// Checks numbers[start...] as the n cities numbered from `first`: each in
// range, none twice, none missing; the first may come again as the last,
// closing the tour. A counted list's -1 or EOF comes after its n cities.
bool check_cities(const NumberList& list, size_t start, int32_t n,
                  int32_t first, bool counted, std::vector<int32_t>* tour,
                  std::string* fault) {
  SeenCities seen(n, list.numbers.size());
  const int64_t last_city = int64_t{n} - 1 + first;
  bool closed = false;
  for (size_t k = start; k < list.numbers.size(); ++k) {
    const ListNumber& number = list.numbers[k];
    const std::string city = std::to_string(number.value);
    if (closed) {
      *fault = at_line(number.line) + "city " + city +
               " comes after the tour has returned to city " +
               std::to_string(list.numbers[start].value);
      return false;
    }
    if (number.value < first || number.value > last_city) {
      *fault = at_line(number.line) + "city " + city +
               " is out of range: the cities are " + std::to_string(first) +
               " to " + std::to_string(last_city);
      return false;
    }
    const int64_t index = number.value - first;
    if (const int64_t before = seen.before(index)) {
      if (tour->size() == static_cast<size_t>(n) && k > start &&
          number.value == list.numbers[start].value) {
        closed = true;
        continue;
      }
      *fault = at_line(number.line) + "city " + city +
               " appears twice (first on line " + std::to_string(before) + ")";
      return false;
    }
    seen.see(index, number.line);
    tour->push_back(static_cast<int32_t>(index));
  }
  if (counted && !list.end_mark.empty() &&
      tour->size() < static_cast<size_t>(n)) {
    *fault = at_line(list.end_line) + quoted(list.end_mark) +
             " ends the list after " + std::to_string(tour->size()) +
             " of its " + std::to_string(n) + " cities";
    return false;
  }
  // The tour's cities are distinct and in range, so where they are fewer
  // than n the first missing one is among the first of them, plus one.
  const int64_t some_missing =
      std::min<int64_t>(n, static_cast<int64_t>(tour->size()) + 1);
  for (int32_t c = 0; c < some_missing; ++c) {
    if (seen.before(c) == 0) {
      *fault = "city " + std::to_string(c + first) + " is missing";
      return false;
    }
  }
  return true;
}

// The cities that numbers[start...] name: as many as they are, less the
// last when it closes the tour by naming the first again.
int64_t cities_named(const NumberList& list, size_t start) {
  const std::vector<ListNumber>& numbers = list.numbers;
  if (numbers.size() <= start) {
    return 0;
  }
  const bool closed = numbers.size() >= start + 2 &&
                      numbers.back().value == numbers[start].value;
  return static_cast<int64_t>(numbers.size() - start) - (closed ? 1 : 0);
}

// A plain list is counted when it starts with the count of its cities: n,
// where the instance's count is known, since a city is never n; otherwise
// the count of the cities after it, so that a list read alone keeps its
// own count. Any other list is the bare cities.
bool is_counted(const NumberList& list, int32_t n) {
  if (list.numbers.empty()) {
    return true;
  }
  const int64_t head = list.numbers[0].value;
  if (head < 0) {
    return true;  // refused as a count
  }
  return n != kCountOfTheFile ? head == n : head == cities_named(list, 1);
}

// Reads the cities after a TSPLIB tour's header, or a plain list whole.
bool read_cities(TextScanner* in, int32_t n, bool tsplib,
                 std::vector<int32_t>* tour, std::string* fault) {
  NumberList list;
  // A tour is at most a count, n cities and the first again: one number
  // more shows that a list is too long.
  const size_t most =
      n == kCountOfTheFile ? SIZE_MAX : static_cast<size_t>(n) + 3;
  if (!read_numbers(in, tsplib, most, &list, fault)) {
    return false;
  }
  const bool counted = !tsplib && is_counted(list, n);
  if (counted && !list.numbers.empty() && list.numbers[0].value < 0) {
    *fault = at_line(list.numbers[0].line) +
             std::to_string(list.numbers[0].value) +
             " is not a count of cities";
    return false;
  }
  const size_t start = counted ? 1 : 0;
  if (n == kCountOfTheFile) {
    const int64_t named = !counted               ? cities_named(list, 0)
                          : list.numbers.empty() ? 0
                                                 : list.numbers[0].value;
    if (named > kLargestCount) {
      *fault = std::to_string(named) +
               " cities: more than a count of cities, up to 2147483647";
      return false;
    }
    n = static_cast<int32_t>(named);
  }
  if (check_cities(list, start, n, tsplib ? 1 : 0, counted, tour, fault)) {
    return true;
  }
  // A list that counts its cities, as many as another instance has.
  const int64_t head = list.numbers.empty() ? -1 : list.numbers[0].value;
  if (!tsplib && !counted && head == cities_named(list, 1)) {
    *fault = at_line(list.numbers[0].line) + "the list has " +
             std::to_string(head) + " cities, the instance " +
             std::to_string(n);
  }
  return false;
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
  // A TSPLIB tour starts with a keyword; anything else is read as a plain
  // list, and refused as that.
  const bool tsplib = std::isalpha(in.peek());
  if (tsplib && !read_tour_header(&in, &n, &check.fault)) {
    return check;
  }
  check.valid = read_cities(&in, n, tsplib, &check.tour, &check.fault);
  if (!check.valid) {
    check.tour.clear();
    check.cause = in.failure_cause();
  }
  return check;
}

}  // namespace gerador

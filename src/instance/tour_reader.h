// Reads a tour and checks that it visits every city of the instance once.
#ifndef GERADOR_TOUR_READER_H_
#define GERADOR_TOUR_READER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace gerador {

struct TourCheck {
  bool valid = false;
  std::string fault;  // the first fault, with its line
  int cause = 0;      // the errno of a failed open or read, for such a fault
  std::vector<int32_t> tour;  // the cities from 0, when valid
};

// For read_tour: the count of cities is the file's own, its DIMENSION or
// the count that starts its list, or else the number of cities it names.
constexpr int32_t kCountOfTheFile = -1;

// Reads the tour at path ("-" for standard input) for an instance of n
// cities: a TSPLIB tour (TOUR_SECTION, cities from 1, ended by -1, EOF or
// the file's end), or a plain list of the cities from 0, with or without
// their count before them. Either may name its first city again at its
// end. Faults are named with the file's own numbers.
TourCheck read_tour(const std::string& path, int32_t n);

}  // namespace gerador

#endif  // GERADOR_TOUR_READER_H_

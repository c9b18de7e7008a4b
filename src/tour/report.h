// What gerador-tour prints of the tours it checked: a line for the
// instance and one for each tour, or tab-separated rows for scripts.
#ifndef GERADOR_REPORT_H_
#define GERADOR_REPORT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tour_bound.h"
#include "tour_reader.h"

namespace gerador {

struct CheckedTour {
  std::string path;
  TourCheck check;
  int64_t length = 0;  // when valid
};

// The shortest valid tour's length, or INT64_MAX for none.
int64_t shortest_length(const std::vector<CheckedTour>& tours);

// Prints the instance's cities and bound, then each tour: valid or its
// fault, its length, its gap to the bound in units and in percent, and
// "optimal" where the two are equal. With tsv, a header line, then a row for
// each tour (one with empty tour fields when there is none).
void print_report(FILE* out, const std::string& instance, int32_t n,
                  const LowerBound& bound,
                  const std::vector<CheckedTour>& tours, bool tsv);

}  // namespace gerador

#endif  // GERADOR_REPORT_H_

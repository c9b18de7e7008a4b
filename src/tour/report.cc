#include "report.h"

#include <algorithm>
#include <limits>

#include "say.h"

namespace gerador {
namespace {

void print_line(FILE* out, const CheckedTour& tour, const LowerBound& bound) {
  const std::string path = printable(tour.path);
  if (!tour.check.valid) {
    std::fprintf(out, "%s: invalid: %s\n", path.c_str(),
                 printable(tour.check.fault).c_str());
    return;
  }
  if (tour.length == bound.value) {
    std::fprintf(out, "%s: valid, length %lld, optimal\n", path.c_str(),
                 static_cast<long long>(tour.length));
    return;
  }
  std::fprintf(out, "%s: valid, length %lld, %s\n", path.c_str(),
               static_cast<long long>(tour.length),
               gap_text(tour.length, bound.value).c_str());
}

void print_row(FILE* out, const std::string& instance, int32_t n,
               const LowerBound& bound, const CheckedTour* tour) {
  std::fprintf(out, "%s\t%d\t%lld\t%s\t", printable(instance).c_str(), n,
               static_cast<long long>(bound.value), proof_text(bound).c_str());
  if (tour == nullptr) {
    std::fputs("\t\t\t\t\t\t\n", out);
    return;
  }
  const bool valid = tour->check.valid;
  const std::string length = valid ? std::to_string(tour->length) : "";
  const std::string gap =
      valid ? std::to_string(tour->length - bound.value) : "";
  const std::string percent =
      valid ? gap_percent(tour->length, bound.value) : "";
  const char* optimal = !valid                        ? ""
                        : tour->length == bound.value ? "yes"
                                                      : "no";
  std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%s\n",
               printable(tour->path).c_str(), valid ? "yes" : "no",
               length.c_str(), gap.c_str(), percent.c_str(), optimal,
               printable(tour->check.fault).c_str());
}

}  // namespace

int64_t shortest_length(const std::vector<CheckedTour>& tours) {
  int64_t shortest = std::numeric_limits<int64_t>::max();
  for (const CheckedTour& tour : tours) {
    if (tour.check.valid) {
      shortest = std::min(shortest, tour.length);
    }
  }
  return shortest;
}

void print_report(FILE* out, const std::string& instance, int32_t n,
                  const LowerBound& bound,
                  const std::vector<CheckedTour>& tours, bool tsv) {
  if (tsv) {
    std::fputs(
        "instance\tcities\tbound\tproof\ttour\tvalid\tlength\tgap\t"
        "gap_percent\toptimal\tfault\n",
        out);
    for (const CheckedTour& tour : tours) {
      print_row(out, instance, n, bound, &tour);
    }
    if (tours.empty()) {
      print_row(out, instance, n, bound, nullptr);
    }
    return;
  }
  std::fprintf(out, "%s: %d %s, every tour at least %lld (%s)\n",
               printable(instance).c_str(), n, n == 1 ? "city" : "cities",
               static_cast<long long>(bound.value), proof_text(bound).c_str());
  for (const CheckedTour& tour : tours) {
    print_line(out, tour, bound);
  }
}

}  // namespace gerador

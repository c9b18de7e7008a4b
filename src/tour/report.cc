#include "report.h"

#include <algorithm>
#include <limits>

#include "say.h"

namespace gerador {
namespace {

constexpr double kPercent = 100;
// Decimals of a gap in percent: at least these, at most enough for the
// least gap there can be, 1 in 2^62.
constexpr int kLeastDecimals = 2;
constexpr int kMostDecimals = 20;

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

std::string gap_percent(int64_t length, int64_t bound) {
  if (bound <= 0) {
    return length == bound ? "0.00" : "";
  }
  const double percent = kPercent * static_cast<double>(length - bound) /
                         static_cast<double>(bound);
  char text[64];
  for (int decimals = kLeastDecimals;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, percent);
    const bool reads_as_zero =
        std::string(text).find_first_not_of("0.") == std::string::npos;
    if (length == bound || !reads_as_zero || decimals == kMostDecimals) {
      return text;
    }
  }
}

std::string gap_text(int64_t length, int64_t bound) {
  const std::string percent = gap_percent(length, bound);
  return std::to_string(length - bound) + " above the bound " +
         std::to_string(bound) + (percent.empty() ? "" : " (" + percent + "%)");
}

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

/*
 * Groups a study's rows by family, size and solver, and turns each group into a line of text
 * fields. summarize derives the group from the file names, through file_stem and solver_name, and
 * keeps sums and maxima as it reads the rows. The means are left to summary_fields, which divides
 * by the number of valid tours. summary_columns and summary_fields must list their entries in the
 * same order, since only position ties a name to its value.
 */
#include "tour_summary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "family.h"
#include "tour_bound.h"

namespace gerador {
namespace {

// A bound of 0 or less counts as 0 percent and does not reach gap_percent_value.
double percent_of(int64_t length, int64_t bound) {
  return bound <= 0 ? 0 : gap_percent_value(length, bound);
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// count must be above 0; summary_fields calls this only for a group with a valid tour.
std::string mean_text(double total, int64_t count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", total / static_cast<double>(count));
  return text;
}

}  // namespace

std::vector<SizeSummary> summarize(const std::vector<StudyRow>& rows) {
  using Group = std::tuple<std::string, int32_t, std::string>;
  std::map<Group, SizeSummary> by_group;
  // Sets of names, so that an instance with three tours by one solver, which is three rows, counts
  // once.
  std::map<Group, std::set<std::string>> instances;
  for (const StudyRow& row : rows) {
    const Group group = {
        family_of_stem(file_stem(row.instance)), row.n,
        row.tour.empty() ? "-" : solver_name(row.instance, row.tour)};
    SizeSummary& size = by_group[group];
    size.family = std::get<0>(group);
    size.n = row.n;
    size.solver = std::get<2>(group);
    instances[group].insert(row.instance);
    // By now the row has made its group and entered its instance, so an instance without tours
    // still appears, with 0 tours.
    if (row.tour.empty()) {
      continue;
    }
    ++size.tours;
    if (!row.valid) {
      continue;
    }
    const int64_t gap = row.length - row.bound;
    const double percent = percent_of(row.length, row.bound);
    // The first valid tour sets both maxima outright, whatever their initial 0; valid must
    // therefore be raised only after them.
    size.largest_gap = size.valid == 0 ? gap : std::max(size.largest_gap, gap);
    size.largest_percent =
        size.valid == 0 ? percent : std::max(size.largest_percent, percent);
    ++size.valid;
    size.optimal += gap == 0;
    size.total_gap += gap;
    size.total_percent += percent;
  }
  std::vector<SizeSummary> summaries;
  // The map yields its keys in order, with n compared as a number: 200 comes before 1000.
  for (auto& [group, size] : by_group) {
    size.instances = static_cast<int64_t>(instances[group].size());
    summaries.push_back(size);
  }
  return summaries;
}

const std::vector<std::string>& summary_columns() {
  static const std::vector<std::string> columns = {"family",
                                                   "n",
                                                   "solver",
                                                   "instances",
                                                   "tours",
                                                   "valid",
                                                   "optimal",
                                                   "mean_gap",
                                                   "largest_gap",
                                                   "mean_gap_percent",
                                                   "largest_gap_percent"};
  return columns;
}

std::vector<std::string> summary_fields(const SizeSummary& summary) {
  const bool gaps = summary.valid > 0;
  return {summary.family,
          std::to_string(summary.n),
          summary.solver,
          std::to_string(summary.instances),
          std::to_string(summary.tours),
          std::to_string(summary.valid),
          std::to_string(summary.optimal),
          gaps
              ? mean_text(static_cast<double>(summary.total_gap), summary.valid)
              : "",
          gaps ? std::to_string(summary.largest_gap) : "",
          gaps ? percent_text(summary.total_percent /
                              static_cast<double>(summary.valid))
               : "",
          gaps ? percent_text(summary.largest_percent) : ""};
}

std::string file_stem(const std::string& path) {
  const std::string name = base_name(path);
  const size_t dot = name.rfind('.');
  // A dot at the very front does not start an extension: ".tour" stays whole, while "a.b.tsp"
  // becomes "a.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string tour_name(const std::string& instance, const std::string& tour) {
  const std::string stem = file_stem(instance);
  std::string name = base_name(tour);
  const size_t extension = std::strlen(kTourExtension);
  if (name.size() >= extension &&
      name.compare(name.size() - extension, extension, kTourExtension) == 0) {
    name.resize(name.size() - extension);
  }
  // The stem must be followed by a dot or by nothing: for the stem "n20", "n20.lk" becomes "lk",
  // but "n200.lk" stays whole.
  if (name.compare(0, stem.size(), stem) == 0 &&
      (name.size() == stem.size() || name[stem.size()] == '.')) {
    name.erase(0, std::min(name.size(), stem.size() + 1));
  }
  return name;
}

std::string solver_name(const std::string& instance, const std::string& tour) {
  const std::string name = tour_name(instance, tour);
  return name.empty() ? "tour" : name;
}

}  // namespace gerador

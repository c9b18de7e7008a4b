// A study's tours summed up by the size of their instances and the solver
// that made them: how many were valid, how many proven optimal, and their
// gaps to the bound.
#ifndef GERADOR_TOUR_SUMMARY_H_
#define GERADOR_TOUR_SUMMARY_H_

#include <cstdint>
#include <string>
#include <vector>

namespace gerador {

// One row of a study: an instance and one of its tours, or the instance
// alone when it has none.
struct StudyRow {
  std::string instance;  // tells the instances of a size apart
  int32_t n = 0;
  std::string tour;  // the tour's file; empty when the instance has none
  bool valid = false;
  int64_t length = 0;  // when valid
  int64_t bound = 0;
};

struct SizeSummary {
  std::string family;  // family_of_stem of the instances' files
  int32_t n = 0;
  std::string solver;  // solver_name of the tours, "-" for none
  int64_t instances = 0;  // those with a tour of the solver
  int64_t tours = 0;
  int64_t valid = 0;
  int64_t optimal = 0;  // valid and as long as the bound: proven shortest
  int64_t total_gap = 0;
  int64_t largest_gap = 0;
  double total_percent = 0;
  double largest_percent = 0;
};

// One summary for each family, n and solver that the rows hold, by family,
// then increasing n, then solver; an instance without tours counts under
// the solver "-".
std::vector<SizeSummary> summarize(const std::vector<StudyRow>& rows);

// The names of a summary's fields, and its fields as text, in that order:
// family, n, solver, instances, tours, valid, optimal, the mean and largest gap in
// units and in percent of the bound. The gaps are of the valid tours,
// empty where there is none.
const std::vector<std::string>& summary_columns();
std::vector<std::string> summary_fields(const SizeSummary& summary);

// How a study names its tour files: the instance's stem, a dot, and the
// solver's name and a dot, or nothing, before it.
constexpr char kTourExtension[] = ".tour";

// A file's name less its folder and its last extension: "n200-s5" for
// "study/n200-s5.tsp".
std::string file_stem(const std::string& path);

// The name that tells a tour apart among an instance's, that of the solver
// that made it: the tour's file name less the instance's stem and ".tour";
// "lk" for n200-s5.lk.tour, "opt" for gerador-batch's n200-s5.opt.tour,
// empty for n200-s5.tour.
std::string tour_name(const std::string& instance, const std::string& tour);

// The solver a study's tables and pictures file a tour under: its
// tour_name, or "tour" where that is empty.
std::string solver_name(const std::string& instance, const std::string& tour);

}  // namespace gerador

#endif  // GERADOR_TOUR_SUMMARY_H_

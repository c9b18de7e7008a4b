// A linear programme for the cutting-plane search: minimise the columns'
// costs times their values, each value within its bounds, each row's sum
// within its own. Solved in floating point by a simplex code, so nothing
// it returns is a proof: the search takes its duals, which any values
// make into a bound by weak duality, and computes that bound in integers.
#ifndef GERADOR_LP_H_
#define GERADOR_LP_H_

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace gerador {

// One row or one column's entries: (the other's index, coefficient).
using LpEntries = std::vector<std::pair<int32_t, double>>;

struct LpRow {
  double lower = 0;
  double upper = 0;
  LpEntries entries;  // by column
};

struct LpColumn {
  double cost = 0;
  double lower = 0;
  double upper = 1;
  LpEntries entries;  // by row
};

enum class LpStatus {
  kOptimal,
  kInfeasible,      // no values meet the rows and bounds
  kIterationLimit,  // stopped after the iterations allowed
  kFailed,          // the solver gave up, or this build has none
};

class LinearProgram {
 public:
  LinearProgram();
  ~LinearProgram();
  LinearProgram(const LinearProgram&) = delete;
  LinearProgram& operator=(const LinearProgram&) = delete;

  // Whether this build has a simplex code: where not, solve fails.
  static bool available();

  int32_t rows() const;
  int32_t columns() const;

  // Rows over the columns there are, and columns over the rows there are.
  void add_rows(const std::vector<LpRow>& rows);
  void add_columns(const std::vector<LpColumn>& columns);
  // Removes the rows of these indices; the rows after them move up.
  void delete_rows(std::vector<int32_t> which);
  void set_column_bounds(int32_t column, double lower, double upper);

  // Solves from the last basis, with at most `most_iterations` simplex
  // iterations; *iterations is told how many it took.
  LpStatus solve(int64_t most_iterations, int64_t* iterations);

  // After kOptimal: each column's value, each row's dual.
  std::vector<double> values() const;
  std::vector<double> duals() const;
  // After a solve: its objective's value, which the dual simplex only
  // raises, so that a solve stopped short gives one below the optimum.
  double objective() const;

  // Which columns and rows are basic, and at which bound the others are:
  // a solve started from a basis saved here goes on from where it was.
  std::vector<unsigned char> basis() const;
  void set_basis(const std::vector<unsigned char>& basis);

 private:
  struct Solver;
  std::unique_ptr<Solver> solver_;
};

}  // namespace gerador

#endif  // GERADOR_LP_H_

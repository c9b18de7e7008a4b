// The linear programme on COIN-OR's Clp: the one file that includes it.
#include "lp.h"

#include <ClpSimplex.hpp>
#include <algorithm>
#include <climits>

namespace gerador {

// Holds the Clp model behind a pointer, so that Clp's types stay within this implementation.
struct LinearProgram::Solver {
  ClpSimplex model;
};

LinearProgram::LinearProgram() : solver_(std::make_unique<Solver>()) {
  solver_->model.setLogLevel(0);
  // In Clp, 1 means minimise.
  solver_->model.setOptimizationDirection(1);
}

// Defined where Solver is complete, as deleting it through a unique_ptr needs.
LinearProgram::~LinearProgram() = default;

bool LinearProgram::available() { return true; }

int32_t LinearProgram::rows() const { return solver_->model.numberRows(); }

int32_t LinearProgram::columns() const {
  return solver_->model.numberColumns();
}

namespace {

// Entries packed as Clp takes them: each vector's start, then the
// indices and values one vector after another.
struct Packed {
  // One start more than there are vectors: vectors of 2 and 3 entries give 0, 2, 5.
  std::vector<CoinBigIndex> starts{0};
  std::vector<int> indices;
  std::vector<double> values;

  void add(const LpEntries& entries) {
    for (const auto& [index, value] : entries) {
      indices.push_back(index);
      values.push_back(value);
    }
    // The end of this vector is the start of the next; an empty vector repeats the number.
    starts.push_back(static_cast<CoinBigIndex>(indices.size()));
  }
};

}  // namespace

void LinearProgram::add_rows(const std::vector<LpRow>& rows) {
  Packed packed;
  std::vector<double> lower;
  std::vector<double> upper;
  for (const LpRow& row : rows) {
    packed.add(row.entries);
    lower.push_back(row.lower);
    upper.push_back(row.upper);
  }
  // The packed indices are column numbers here, and row numbers where columns are added.
  solver_->model.addRows(static_cast<int>(rows.size()), lower.data(),
                         upper.data(), packed.starts.data(),
                         packed.indices.data(), packed.values.data());
}

void LinearProgram::add_columns(const std::vector<LpColumn>& columns) {
  Packed packed;
  std::vector<double> lower;
  std::vector<double> upper;
  std::vector<double> cost;
  for (const LpColumn& column : columns) {
    packed.add(column.entries);
    lower.push_back(column.lower);
    upper.push_back(column.upper);
    cost.push_back(column.cost);
  }
  solver_->model.addColumns(static_cast<int>(columns.size()), lower.data(),
                            upper.data(), cost.data(), packed.starts.data(),
                            packed.indices.data(), packed.values.data());
}

// Takes its own copy of the list, so sorting leaves the caller's as it was. The rows left close
// up: deleting 1 and 3 of rows 0 to 4 makes old rows 2 and 4 the new 1 and 2, so row numbers kept
// elsewhere must be moved down too.
void LinearProgram::delete_rows(std::vector<int32_t> which) {
  std::sort(which.begin(), which.end());
  solver_->model.deleteRows(static_cast<int>(which.size()), which.data());
}

void LinearProgram::set_column_bounds(int32_t column, double lower,
                                      double upper) {
  solver_->model.setColumnBounds(column, lower, upper);
}

LpStatus LinearProgram::solve(int64_t most_iterations, int64_t* iterations) {
  ClpSimplex& model = solver_->model;
  // Clp counts iterations in an int, so a larger limit is cut to INT_MAX before the cast, which
  // would otherwise change its value.
  model.setMaximumIterations(
      static_cast<int>(std::min<int64_t>(most_iterations, INT_MAX)));
  // Every column is bounded, so every basis is made dual feasible by
  // putting columns at their other bound: the dual simplex goes on from
  // the last basis whatever was added since.
  model.dual();
  *iterations = model.numberIterations();
  // The iteration count is already stored, whatever the outcome. Clp's other codes, such as 2 for
  // dual infeasible and 4 for a stop on errors, come out as kFailed.
  switch (model.status()) {
    case 0:
      return LpStatus::kOptimal;
    case 1:
      return LpStatus::kInfeasible;
    case 3:
      return LpStatus::kIterationLimit;
    default:
      return LpStatus::kFailed;
  }
}

// Copies out of Clp's own array, so the result stays as it is when the model is changed or solved
// again.
std::vector<double> LinearProgram::values() const {
  const double* values = solver_->model.primalColumnSolution();
  return std::vector<double>(values, values + columns());
}

std::vector<double> LinearProgram::duals() const {
  const double* duals = solver_->model.dualRowSolution();
  return std::vector<double>(duals, duals + rows());
}

double LinearProgram::objective() const {
  return solver_->model.objectiveValue();
}

// One status byte for each column, then one for each row, in Clp's order; empty while Clp has no
// status array.
std::vector<unsigned char> LinearProgram::basis() const {
  const unsigned char* status = solver_->model.statusArray();
  if (status == nullptr) {
    return {};
  }
  return std::vector<unsigned char>(status, status + rows() + columns());
}

void LinearProgram::set_basis(const std::vector<unsigned char>& basis) {
  // Clp copies as many bytes as there are rows and columns without being told the size, so a basis
  // of another size is ignored and the current one stays. Only the total is compared: the basis
  // must come from the same rows and columns in the same order.
  if (basis.size() == size_t(rows()) + size_t(columns())) {
    solver_->model.copyinStatus(basis.data());
  }
}

}  // namespace gerador

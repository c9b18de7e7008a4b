// The linear programme in a build without a simplex code (Clp was not
// found): it holds nothing and solves nothing, so the search goes on
// without it.
#include "lp.h"

namespace gerador {

struct LinearProgram::Solver {};

LinearProgram::LinearProgram() = default;
LinearProgram::~LinearProgram() = default;

bool LinearProgram::available() { return false; }

int32_t LinearProgram::rows() const { return 0; }
int32_t LinearProgram::columns() const { return 0; }

void LinearProgram::add_rows(const std::vector<LpRow>&) {}
void LinearProgram::add_columns(const std::vector<LpColumn>&) {}
void LinearProgram::delete_rows(std::vector<int32_t>) {}
void LinearProgram::set_column_bounds(int32_t, double, double) {}

LpStatus LinearProgram::solve(int64_t, int64_t* iterations) {
  *iterations = 0;
  return LpStatus::kFailed;
}

std::vector<double> LinearProgram::values() const { return {}; }
std::vector<double> LinearProgram::duals() const { return {}; }
double LinearProgram::objective() const { return 0; }
std::vector<unsigned char> LinearProgram::basis() const { return {}; }
void LinearProgram::set_basis(const std::vector<unsigned char>&) {}

}  // namespace gerador

// Inequalities that every tour meets and a fractional point of the
// degree-2 relaxation may not: Dantzig, Fulkerson and Johnson's subtour
// inequalities and the blossoms among combs. Each is written as sets of
// cities and a right-hand side: a tour crosses the boundary of every set
// an even number of times, and the pairs it takes across all the sets'
// boundaries, each counted once a set it crosses, are at least the
// right-hand side. So a cut's coefficient of a pair is the number of its
// sets that the pair crosses: an integer, as a proof needs.
#ifndef GERADOR_TSP_CUTS_H_
#define GERADOR_TSP_CUTS_H_

#include <cstdint>
#include <vector>

#include "work_budget.h"

namespace gerador {

enum class CutKind {
  kSubtour,  // one set S: x(boundary of S) >= 2
  kBlossom,  // a handle and an odd k >= 3 of teeth, each a pair
};

struct Cut {
  CutKind kind = CutKind::kSubtour;
  // The handle, then the teeth; each sorted, none empty or whole.
  std::vector<std::vector<int32_t>> sets;
  int64_t rhs = 2;  // 2 for a subtour, 3k + 1 for k teeth
};

// A pair of the fractional point with its value, above 0.
struct SupportPair {
  int32_t a = 0;
  int32_t b = 0;
  double x = 0;
};

// Values this close to 0 or 1 count as 0 or 1, and a cut is taken as
// violated only where the point misses it by more: the simplex's own
// tolerances are smaller. A cut's validity never rests on it.
constexpr double kLpTolerance = 1e-6;

// How many of the cut's sets the pair (i, j) crosses; `inside` marks the
// cities of each set, in the order of the cut's sets, one byte a city.
int32_t crossings(const std::vector<std::vector<char>>& inside, int32_t i,
                  int32_t j);

// The cut's left-hand side at the point of these pairs of n cities.
double cut_value(const Cut& cut, int32_t n,
                 const std::vector<SupportPair>& support);

// Subtour inequalities the point violates by more than kLpTolerance, each
// of its smaller side: where the support is not connected, each of its
// components; else every cut of a phase of Stoer and Wagner's minimum cut
// (after shrinking the pairs at 1, which hides no violated cut: moving a
// city to its partner's side lowers the cut's value by 2 - 2x >= 0) whose
// value is below 2. Exact where the point meets the degree equations, as
// the programme's do: where none is returned, none is violated.
// Spends its work from the budget, and returns what it found so far once
// that is spent. Needs two cities.
std::vector<Cut> violated_subtours(int32_t n,
                                   const std::vector<SupportPair>& support,
                                   WorkBudget* budget);

// Blossoms by Padberg and Hong's odd-component heuristic: each component
// of the pairs strictly between 0 and 1 is a handle, its teeth the pairs
// at 1 that leave it; an odd number k >= 3 of teeth with no city in
// common gives x(boundary of the handle) + sum of x(boundary of each
// tooth) >= 3k + 1, which every tour meets (a comb). Those violated by
// more than kLpTolerance.
std::vector<Cut> violated_blossoms(int32_t n,
                                   const std::vector<SupportPair>& support);

}  // namespace gerador

#endif  // GERADOR_TSP_CUTS_H_

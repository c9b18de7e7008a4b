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

#include <cstddef>
#include <cstdint>
#include <utility>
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

// Calls visit(payload) for each pair in `pairs_of_city` (city by city:
// the other city and a payload) that leaves one of the cut's sets, once
// for each set it leaves: the one rule of a cut's coefficients. `mark` is
// n bytes of 0, and left so.
template <typename Payload, typename Visit>
void for_each_crossing(
    const Cut& cut,
    const std::vector<std::vector<std::pair<int32_t, Payload>>>& pairs_of_city,
    std::vector<char>* mark, Visit visit) {
  for (const std::vector<int32_t>& set : cut.sets) {
    for (int32_t city : set) {
      (*mark)[size_t(city)] = 1;
    }
    for (int32_t city : set) {
      for (const auto& [other, payload] : pairs_of_city[size_t(city)]) {
        if (!(*mark)[size_t(other)]) {
          visit(payload);
        }
      }
    }
    for (int32_t city : set) {
      (*mark)[size_t(city)] = 0;
    }
  }
}

// A point's pairs, city by city, to weigh cuts at it.
class PointWeights {
 public:
  PointWeights(int32_t n, const std::vector<SupportPair>& support);
  // The cut's left-hand side at the point: for each of its sets, the
  // values of the pairs that leave it. Costs the pairs of its cities.
  double cut_value(const Cut& cut);

 private:
  std::vector<std::vector<std::pair<int32_t, double>>> pairs_of_city_;
  std::vector<char> inside_;
};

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

// Blossoms by Padberg and Rao's exact method. A blossom is a handle H and
// an odd set F of the pairs leaving it, and every tour, as every 2-factor,
// meets x(boundary of H less F) + sum over F of (1 - x) >= 1; with the
// degree equations that is the comb x(boundary of H) + sum over F of
// x(boundary of the pair) >= 3|F| + 1, the form returned, F's pairs its
// teeth (which may share a city: the degree equations hold all the same).
// Each pair of the support is split by a node of its own, joined to one
// end by x and to the other by 1 - x; the blossoms are then the cuts of
// odd parity in those nodes and the ends of an odd number of 1 - x sides,
// and the least such cut is among the least cuts between the pairs of
// nodes that Gusfield's construction of a Gomory-Hu tree computes. Each
// one found below 1 is returned. Exact where the point meets the degree
// equations and no subtour inequality is violated: run after
// violated_subtours finds none. Spends its work from the budget.
std::vector<Cut> violated_blossoms_exactly(
    int32_t n, const std::vector<SupportPair>& support, WorkBudget* budget);

}  // namespace gerador

#endif  // GERADOR_TSP_CUTS_H_

// The bound that a linear programme's duals prove, in integers. Take any
// dual y_v for each city's degree equation x(boundary of v) = 2 and any
// pi_c >= 0 for each cut a_c x >= b_c. A pair's reduced cost is then
// d_e = c_e - y_u - y_v - sum of pi_c a_ce, and for every x with
// 0 <= x <= 1 that meets the rows, c x = sum 2 y_v + sum pi_c (a_c x)
// + sum d_e x_e >= 2 sum y + sum pi b + the sum of each pair's least
// d_e x_e: d_e where the pair is held at 1, 0 where held at 0, and
// min(0, d_e) where free. That is weak duality, and it holds whatever the
// duals are: so they are rounded to fixed point, every one of the
// n(n-1)/2 pairs' reduced costs is computed exactly, and no rounding of
// the simplex can lift the bound above a tour.
#ifndef GERADOR_LP_BOUND_H_
#define GERADOR_LP_BOUND_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "distances.h"
#include "tsp_cuts.h"

namespace gerador {

__extension__ typedef __int128 Int128;

// Duals are in units of 1/kDualScale of a distance.
constexpr int64_t kDualScale = int64_t{1} << 20;

// The duals in fixed point: the degree equations' of any sign, the cuts'
// at least 0, as a >= row's must be for the bound to hold.
struct FixedDuals {
  std::vector<int64_t> degree;
  std::vector<int64_t> cut;
};

// The simplex's duals rounded to the nearest unit, each cut's raised to 0
// where below, and every one kept within 2^33 distances of 0, so that no
// sum of them overflows.
FixedDuals fixed_duals(const std::vector<double>& degree,
                       const std::vector<double>& cut);

// Each pair's reduced cost under fixed duals, in units of 1/kDualScale.
class ReducedCosts {
 public:
  ReducedCosts(const Distances& distances, const std::vector<Cut>& cuts,
               const FixedDuals& duals);

  // Goes through the pairs (i, j) for j > i, city by city: before asking
  // at(i, j), start_row(i). Costs about the cuts' cities in sets holding
  // i.
  void start_row(int32_t i);
  Int128 at(int32_t i, int32_t j) const;

  // 2 sum y + sum pi b, scaled: the bound before the pairs' terms.
  Int128 rows_part() const { return rows_part_; }
  // The work that start_row has done, in steps.
  int64_t steps() const { return steps_; }

 private:
  const Distances& distances_;
  std::vector<int64_t> degree_;
  Int128 rows_part_ = 0;
  // Each city's sum of pi over the cuts' sets that hold it.
  std::vector<Int128> in_sets_;
  // The sets with pi above 0: their cities and pi.
  std::vector<std::pair<const std::vector<int32_t>*, int64_t>> sets_;
  std::vector<std::vector<int32_t>> sets_of_city_;
  // For the row started: pi summed over the sets that hold both i and j.
  int32_t row_ = -1;
  std::vector<Int128> shared_;
  int64_t steps_ = 0;
};

// Where branching holds a pair.
enum class PairHold : int8_t { kFree, kAtZero, kAtOne };

// A pair in the linear programme, as city i's list gives it: the other
// city j > i, and where the pair is held.
struct ListedPair {
  int32_t other = 0;
  int32_t column = 0;  // its column in the programme
  PairHold hold = PairHold::kFree;
};

struct PricedBound {
  Int128 scaled = 0;  // the bound, in units of 1/kDualScale
  int64_t bound = 0;  // the same rounded up: every tour is that long
  // Pairs not listed whose reduced cost is below 0, the most negative
  // first, at most as many as asked for.
  std::vector<std::pair<int32_t, int32_t>> entering;
  // The listed pairs' reduced costs, scaled, by column.
  std::vector<Int128> column_costs;
  int64_t steps = 0;  // the work done
};

// Prices every pair of the instance under the duals of the cuts; `listed`
// gives, for each city i, the pairs (i, j > i) in the programme, sorted by
// j, and `columns` is how many columns they have. Pairs not listed are
// free, at 0 in the programme's values.
PricedBound price_every_pair(const Distances& distances,
                             const std::vector<Cut>& cuts,
                             const FixedDuals& duals,
                             const std::vector<std::vector<ListedPair>>& listed,
                             int32_t columns, size_t most_entering);

// The scaled bound rounded up to a whole distance.
int64_t ceil_scaled(Int128 scaled);

}  // namespace gerador

#endif  // GERADOR_LP_BOUND_H_

/*
 * Keeps a forest in one array: a root is its own parent and no city's parent is greater than the
 * city, so following parents ends at the group's least city.
 */
#include "city_groups.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace gerador {

CityGroups::CityGroups(int32_t n) : parent_(static_cast<size_t>(n)) { reset(); }

void CityGroups::reset() { std::iota(parent_.begin(), parent_.end(), 0); }

int32_t CityGroups::find(int32_t city) {
  while (parent_[size_t(city)] != city) {
    // Skips to the grandparent on the way: with parents 3 to 2 to 1 to 0, find(3) hangs 3 from 1.
    parent_[size_t(city)] = parent_[size_t(parent_[size_t(city)])];
    city = parent_[size_t(city)];
  }
  return city;
}

bool CityGroups::join(int32_t a, int32_t b) {
  a = find(a);
  b = find(b);
  if (a == b) {
    return false;
  }
  parent_[size_t(std::max(a, b))] = std::min(a, b);
  return true;
}

std::vector<std::vector<int32_t>> CityGroups::members() {
  const int32_t n = static_cast<int32_t>(parent_.size());
  std::vector<std::vector<int32_t>> by_least(static_cast<size_t>(n));
  for (int32_t city = 0; city < n; ++city) {
    // Cities come in ascending order, so each group fills already sorted.
    by_least[size_t(find(city))].push_back(city);
  }
  std::vector<std::vector<int32_t>> groups;
  for (std::vector<int32_t>& group : by_least) {
    if (!group.empty()) {
      groups.push_back(std::move(group));
    }
  }
  return groups;
}

}  // namespace gerador

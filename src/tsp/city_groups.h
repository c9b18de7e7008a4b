// Cities joined into groups (union-find), as Kruskal's algorithm joins a
// 1-tree's and the cutting planes shrink a point's pairs.
#ifndef GERADOR_CITY_GROUPS_H_
#define GERADOR_CITY_GROUPS_H_

#include <cstdint>
#include <vector>

namespace gerador {

class CityGroups {
 public:
  // n cities, each alone.
  explicit CityGroups(int32_t n);
  // Every city alone again.
  void reset();
  // The representative of the city's group: its least city.
  int32_t find(int32_t city);
  // Joins the two cities' groups; false where they were one already.
  bool join(int32_t a, int32_t b);
  // The groups' cities, each group sorted, the groups by their least city.
  std::vector<std::vector<int32_t>> members();

 private:
  std::vector<int32_t> parent_;
};

}  // namespace gerador

#endif  // GERADOR_CITY_GROUPS_H_

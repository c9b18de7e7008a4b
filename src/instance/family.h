// The families of instances made from a seed: gerador's own, and those that
// tell solvers apart, points in a square (spread uniformly, or clustered)
// and matrices of distances drawn from a range. Every coordinate and every
// distance is decided by integer arithmetic and IEEE's correctly rounded
// operations alone, so that a seed gives the same bytes on every platform.
#ifndef GERADOR_FAMILY_H_
#define GERADOR_FAMILY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "coordinate_metric.h"
#include "distances.h"
#include "instance_reader.h"

namespace gerador {

enum class FamilyKind { kGerador, kUniform, kClustered, kRangeMatrix };

struct Family {
  FamilyKind kind = FamilyKind::kGerador;
  int32_t low = 0;  // kRangeMatrix: its distances, low to high
  int32_t high = 0;
};

// The points' coordinates are 0 to kSquareSide - 1.
constexpr int32_t kSquareSide = 1000000;
// One centre of the clustered family to this many cities, at least one.
constexpr int32_t kCitiesPerCentre = 10;
// The clustered family's normal deviate: the sum of this many draws.
constexpr int kDrawsPerDeviate = 12;

// The family of its name: "gerador", "uniform", "clustered" or
// "matrix:LOW-HIGH" with 0 <= LOW <= HIGH <= 2147483647. False with *error
// saying why not, in the user's words, for the caller to put after the
// name as the user gave it.
bool family_of_name(const std::string& name, Family* family,
                    std::string* error);

// The name family_of_name takes: "uniform", "matrix:0-999999".
std::string family_name(const Family& family);

// True for the families whose cities are points.
bool has_points(const Family& family);

// The name of the instance of (n, seed) in the family, its file's name less
// the extension: "n1000-s7" for gerador's, "uniform-n1000-s7",
// "matrix0-999999-n1000-s7".
std::string family_instance_name(const Family& family, int32_t n,
                                 uint32_t seed);

// The family whose instance a file's stem names, as family_instance_name
// names them: "gerador" for "n1000-s7", "uniform" for "uniform-n1000-s7",
// "matrix:0-999999" for "matrix0-999999-n50-s1"; "-" for another name.
std::string family_of_stem(const std::string& stem);

// What a TSPLIB file of the instance says of itself:
// "gerador uniform instance, seed 7, 1000 cities".
std::string family_comment(const Family& family, int32_t n, uint32_t seed);

// The cities of a point family, from the draws after srand(seed): uniform,
// each city's x then y, uniform_below(kSquareSide) each; clustered,
// max(1, n / 10) centres drawn so, then each city's centre (uniform_below
// of their count), its x offset and its y offset (clustered_offset each),
// the point clipped to the square.
std::vector<GridPoint> family_points(const Family& family, int32_t n,
                                     uint32_t seed);

// TSPLIB's EUC_2D between two cities: the Euclidean distance rounded to
// the nearest integer, from their squared distance, exact in a double.
int32_t euc_2d(const GridPoint& a, const GridPoint& b);

// A point family's distances, computed from its points when asked for.
class PointDistances final : public DistanceSource {
 public:
  explicit PointDistances(std::vector<GridPoint> points)
      : points_(std::move(points)) {}
  int32_t at(int32_t i, int32_t j) const override {
    return euc_2d(points_[static_cast<size_t>(i)],
                  points_[static_cast<size_t>(j)]);
  }
  int32_t least_possible() const override { return 0; }
  const std::vector<GridPoint>& points() const { return points_; }

 private:
  std::vector<GridPoint> points_;
};

// The matrix family's distances: pair (i, j), i < j, the p-th of the
// triangle's order (pair_index), is low + uniform_below(high - low + 1) of
// draws 2p + 1 and 2p + 2 after srand(seed), reached by a jump.
class RangeMatrixDistances final : public DistanceSource {
 public:
  RangeMatrixDistances(const Family& family, int32_t n, uint32_t seed);
  int32_t at(int32_t i, int32_t j) const override;
  int32_t least_possible() const override { return low_; }

  // Rows first to first + rows - 1, whole, n entries each, into out: the
  // part right of each row's diagonal a run of the sequence, and the
  // rows above in the band's columns a run each, one jump per row. With
  // right_only, the entries left of the band's columns are left unset.
  void band(int32_t first, int32_t rows, int32_t* out,
            bool right_only = false) const;

 private:
  int32_t n_;
  uint32_t seed_;
  int32_t low_;
  uint32_t values_;  // high - low + 1
};

// The distances of (n, seed) in the family, each computed when asked for,
// holding no more than a point family's points. Throws std::bad_alloc.
std::shared_ptr<const DistanceSource> family_source(const Family& family,
                                                    int32_t n, uint32_t seed);

// The instance of (n, seed) in the family, as read_instance gives a file:
// held whole up to kMostHeldCities cities, else computed when asked for.
// False with *error where the memory is refused.
bool instance_of_family(const Family& family, int32_t n, uint32_t seed,
                        InstanceData* instance, std::string* error);

// The whole rows of the instance one band at a time, for its text.
class FamilyRows {
 public:
  // With right_only, each row's entries right of its diagonal alone are
  // made, the rest left unset, for a text of the upper triangle.
  FamilyRows(const Family& family, int32_t n, uint32_t seed,
             bool right_only = false);
  // False where the memory for its points or its band is refused.
  bool ready() const { return ready_; }
  // Row i, n entries, 0 on the diagonal; rows are asked for in order.
  const int32_t* row(int32_t i);
  // The points of a point family, else empty.
  const std::vector<GridPoint>& points() const;

 private:
  int32_t n_;
  bool right_only_;
  bool ready_ = false;
  std::unique_ptr<PointDistances> points_;
  std::unique_ptr<RangeMatrixDistances> matrix_;
  std::vector<int32_t> band_;
  int32_t band_first_ = 0;
  int32_t band_rows_ = 0;
};

}  // namespace gerador

#endif  // GERADOR_FAMILY_H_

// gerador's instance of n cities and a seed without its matrix: each
// distance computed from its place in the generator's sequence when it is
// asked for, in constant time and memory, the same as the files hold.
#ifndef GERADOR_SEED_DISTANCES_H_
#define GERADOR_SEED_DISTANCES_H_

#include <cstdint>
#include <string>

#include "distances.h"
#include "instance_reader.h"

namespace gerador {

class SeedDistances final : public DistanceSource {
 public:
  // The instance that gerador writes when started in second `seed` and
  // given n; n from 0 to kLargestCount.
  SeedDistances(int32_t n, uint32_t seed);

  int32_t n() const { return n_; }
  uint32_t seed() const { return seed_; }

  // The distance between i and j, both below n: the draw of pair (min,
  // max) of the upper triangle, taken row by row; 0 where i == j.
  int32_t at(int32_t i, int32_t j) const override;

  // Every distance of gerador's is at least kShortestDistance.
  int32_t least_possible() const override;

  // Row i, n distances, into out: the part right of the diagonal is one
  // run of the sequence, filled as gerador fills it; the part left of it,
  // column i above the diagonal, a jump each.
  void row(int32_t i, int32_t* out) const;

  // The distances of row i from column `from` to n-1, i < from, one run of
  // the sequence, into out.
  void run_right_of_diagonal(int32_t i, int32_t from, int32_t* out) const;

 private:
  int32_t n_;
  uint32_t seed_;
};

// "n1000-s7": the instance of (n, seed) by the name gerador-batch gives
// its file, less the extension; the one name every program uses for it.
std::string seed_instance_name(int32_t n, uint32_t seed);

// Instances given by their count and seed are held whole up to this many
// cities, their triangle of n(n-1)/2 bytes (200 MB at most), as their
// files are once read, so that every bound and search runs on them as on
// their file; larger ones are their SeedDistances alone.
constexpr int32_t kMostHeldCities = 20000;

// gerador's instance of (n, seed), n >= 1, as read_instance gives its
// file: held whole up to kMostHeldCities cities, else computed on demand.
// False with *error where the memory for the triangle is refused.
bool instance_of_seed(int32_t n, uint32_t seed, InstanceData* instance,
                      std::string* error);

}  // namespace gerador

#endif  // GERADOR_SEED_DISTANCES_H_

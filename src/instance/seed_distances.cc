/*
 * Turns a count and a seed into distances by each pair's place in one random sequence. Single
 * lookups jump to the pair's state, while the part of a row right of the diagonal is read as one
 * continuous stream. Up to the held limit the whole triangle is filled as bytes; beyond it the
 * instance keeps only a source that computes on demand.
 */
#include "seed_distances.h"

#include <memory>
#include <string>
#include <utility>

#include "distance_fill.h"
#include "matriz.h"
#include "random.h"

namespace gerador {
namespace {

// Where pair (i, j), i < j, is drawn: draws after srand(seed) before it.
uint64_t draws_before_pair(int32_t n, int32_t i, int32_t j) {
  // With n = 4, pair (1, 2) comes after (0, 1), (0, 2) and (0, 3), so the result is 3.
  return pair_index(uint64_t(n), uint64_t(i), uint64_t(j));
}

}  // namespace

SeedDistances::SeedDistances(int32_t n, uint32_t seed) : n_(n), seed_(seed) {}

int32_t SeedDistances::at(int32_t i, int32_t j) const {
  if (i == j) {
    return 0;
  }
  if (i > j) {
    const int32_t k = i;
    i = j;
    j = k;
  }
  // The pair's draw is the one after its predecessors: one step more.
  const uint64_t state = jump_state(seed_, draws_before_pair(n_, i, j) + 1);
  return distance_of(draw_of(state));
}

int32_t SeedDistances::least_possible() const { return kShortestDistance; }

void SeedDistances::run_right_of_diagonal(int32_t i, int32_t from,
                                          int32_t* out) const {
  RandomStream stream = stream_of_seed(seed_, draws_before_pair(n_, i, from));
  next_distances(&stream, out, static_cast<size_t>(n_ - from));
}

void SeedDistances::row(int32_t i, int32_t* out) const {
  for (int32_t j = 0; j < i; ++j) {
    out[j] = at(j, i);
  }
  out[i] = 0;
  // The last row has nothing right of its diagonal, and column i + 1 would name a pair that does
  // not exist.
  if (i + 1 < n_) {
    run_right_of_diagonal(i, i + 1, out + i + 1);
  }
}

bool instance_of_seed(int32_t n, uint32_t seed, InstanceData* instance,
                      std::string* error) {
  instance->n = n;
  instance->first_city = 0;
  instance->wide = false;
  if (n > kMostHeldCities) {
    instance->source = std::make_shared<SeedDistances>(n, seed);
    return true;
  }
  // The triangle, row by row, is the seed's sequence itself.
  const uint64_t pairs = pair_count(n);
  PageBlock triangle(static_cast<size_t>(pairs));
  // One city has no pairs, so an empty block then is no failure.
  if (pairs > 0 && triangle.empty()) {
    *error = "not enough memory for its " + std::to_string(n) + " cities";
    return false;
  }
  RandomStream stream = stream_of_seed(seed, 0);
  next_distances(&stream, triangle.as<uint8_t>(), static_cast<size_t>(pairs));
  instance->triangle = std::move(triangle);
  return true;
}

std::string seed_instance_name(int32_t n, uint32_t seed) {
  return "n" + std::to_string(n) + "-s" + std::to_string(seed);
}

}  // namespace gerador

// Each city's two cheapest pairs in gerador's instance by seed, over a part
// of the triangle's rows, so that the 5 * 10^11 pairs of a million cities
// can be shared among machines; and the parts put together into the bound
// of the two cheapest pairs, as if one machine had looked at every pair.
#ifndef GERADOR_CHEAPEST_PAIRS_H_
#define GERADOR_CHEAPEST_PAIRS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace gerador {

// A city's pair not yet seen in a part.
constexpr int32_t kNoPair = INT32_MAX;

struct CheapestPairs {
  int32_t n = 0;
  uint32_t seed = 0;
  int32_t part = 1;  // part `part` of `parts`, from 1
  int32_t parts = 1;
  // For each city, the least and the second least of its pairs seen:
  // kNoPair where fewer were.
  std::vector<int32_t> first;
  std::vector<int32_t> second;
};

// Looks at the pairs (i, j), j > i, of the rows i whose number leaves
// part - 1 when divided by parts, each row a run of the seed's sequence,
// and keeps each city's two cheapest among them. Rows so interleaved give
// each part about as many pairs. n >= 1, 1 <= part <= parts.
CheapestPairs cheapest_pairs_of_rows(int32_t n, uint32_t seed, int32_t part,
                                     int32_t parts);

// combine_cheapest_pairs computes again from the seed the pairs of as
// many cities as this many distances take, at least kLeastCheckedCities
// (every city up to 8192 cities, 67 of a million), to refuse parts edited
// or made for another instance. Where that is not every city, they are
// picked by the parts' own values, so that a changed value moves the
// sample too.
constexpr int64_t kCheckedDistances = int64_t{1} << 26;
constexpr int32_t kLeastCheckedCities = 64;

// Puts together the parts of one instance, each part once and every part
// there, into each city's two cheapest pairs, and their bound
// (two_cheapest_sum_bound). False with *error where they are not one
// instance's whole set of parts, where a checked city's pairs in some part
// are not what the seed gives (kCheckedDistances), or where a city has
// fewer than two pairs.
bool combine_cheapest_pairs(const std::vector<CheapestPairs>& parts,
                            int64_t* bound, std::string* error);

}  // namespace gerador

#endif  // GERADOR_CHEAPEST_PAIRS_H_

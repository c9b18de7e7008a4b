#include "cheapest_pairs.h"

#include <algorithm>

#include "seed_distances.h"
#include "splitmix.h"
#include "tour_bound.h"

namespace gerador {
namespace {

std::string instance_name(const CheapestPairs& pairs) {
  return seed_instance_name(pairs.n, pairs.seed);
}

std::string part_name(int64_t part, int64_t parts) {
  return "part " + std::to_string(part) + "/" + std::to_string(parts);
}

// Every part once, of one instance split one way; else false with *error
// naming the first fault.
bool whole_set(const std::vector<CheapestPairs>& parts, std::string* error) {
  const CheapestPairs& one = parts[0];
  std::vector<int32_t> numbers;
  for (const CheapestPairs& part : parts) {
    if (part.n != one.n || part.seed != one.seed || part.parts != one.parts) {
      *error = "the parts are not of one instance split one way: " +
               instance_name(one) + " in " + std::to_string(one.parts) +
               " and " + instance_name(part) + " in " +
               std::to_string(part.parts);
      return false;
    }
    numbers.push_back(part.part);
  }
  // Sorted, not marked in a table of `parts` places: the count comes
  // from a file, and may be far more than the files given.
  std::sort(numbers.begin(), numbers.end());
  int32_t expected = 1;
  for (size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0 && numbers[k] == numbers[k - 1]) {
      *error = part_name(numbers[k], one.parts) + " is given twice";
      return false;
    }
    if (numbers[k] != expected) {
      break;
    }
    ++expected;
  }
  if (expected <= one.parts) {
    *error = part_name(expected, one.parts) + " is missing";
    return false;
  }
  return true;
}

// The cities whose pairs are computed again: every one while their
// distances are at most kCheckedDistances, else as many as those take,
// drawn by a hash of every value the parts hold, so that no edit can know
// beforehand which cities escape.
std::vector<int32_t> checked_cities(const std::vector<CheapestPairs>& parts) {
  const int32_t n = parts[0].n;
  const int64_t count =
      std::max<int64_t>(kLeastCheckedCities, kCheckedDistances / n);
  std::vector<int32_t> cities;
  if (n <= count) {
    for (int32_t city = 0; city < n; ++city) {
      cities.push_back(city);
    }
    return cities;
  }
  uint64_t state = 0;
  for (const CheapestPairs& part : parts) {
    for (size_t city = 0; city < part.first.size(); ++city) {
      state ^= uint64_t(uint32_t(part.first[city])) << 32 |
               uint32_t(part.second[city]);
      splitmix_next(&state);
    }
  }
  for (int64_t k = 0; k < count; ++k) {
    cities.push_back(int32_t(splitmix_next(&state) % uint64_t(n)));
  }
  return cities;
}

// City c's two cheapest pairs in each part, from the seed, compared with
// what the parts say. The pairs (r, c), r < c, are part r's by the rows'
// rule; the pairs (c, j), j > c, all part c's. O(n) distances.
bool matches_seed(const std::vector<const CheapestPairs*>& by_number,
                  const SeedDistances& distances, int32_t c,
                  std::string* error) {
  const int32_t n = distances.n();
  const int32_t parts = int32_t(by_number.size());
  std::vector<int32_t> first(by_number.size(), kNoPair);
  std::vector<int32_t> second(by_number.size(), kNoPair);
  for (int32_t r = 0; r < c; ++r) {
    const size_t part = size_t(r % parts);
    keep_two_least(distances.at(r, c), &first[part], &second[part]);
  }
  if (c < n - 1) {
    std::vector<int32_t> run(size_t(n - 1 - c));
    distances.run_right_of_diagonal(c, c + 1, run.data());
    const size_t part = size_t(c % parts);
    for (const int32_t d : run) {
      keep_two_least(d, &first[part], &second[part]);
    }
  }
  for (size_t part = 0; part < by_number.size(); ++part) {
    const CheapestPairs& said = *by_number[part];
    if (said.first[size_t(c)] != first[part] ||
        said.second[size_t(c)] != second[part]) {
      *error = part_name(said.part, said.parts) + " is not of " +
               instance_name(said) + ": it gives city " + std::to_string(c) +
               " other pairs than its seed does";
      return false;
    }
  }
  return true;
}

}  // namespace

CheapestPairs cheapest_pairs_of_rows(int32_t n, uint32_t seed, int32_t part,
                                     int32_t parts) {
  CheapestPairs pairs;
  pairs.n = n;
  pairs.seed = seed;
  pairs.part = part;
  pairs.parts = parts;
  pairs.first.assign(static_cast<size_t>(n), kNoPair);
  pairs.second.assign(static_cast<size_t>(n), kNoPair);
  const SeedDistances distances(n, seed);
  std::vector<int32_t> run(static_cast<size_t>(n));
  int32_t* first = pairs.first.data();
  int32_t* second = pairs.second.data();
  // In 64 bits: a row number plus up to 2^31-1 parts passes 2^31.
  for (int64_t row = part - 1; row < n - 1; row += parts) {
    const auto i = static_cast<int32_t>(row);
    distances.run_right_of_diagonal(i, i + 1, run.data());
    const int32_t length = n - 1 - i;
    for (int32_t k = 0; k < length; ++k) {
      const int32_t j = i + 1 + k;
      keep_two_least(run[static_cast<size_t>(k)], &first[i], &second[i]);
      keep_two_least(run[static_cast<size_t>(k)], &first[j], &second[j]);
    }
  }
  return pairs;
}

bool combine_cheapest_pairs(const std::vector<CheapestPairs>& parts,
                            int64_t* bound, std::string* error) {
  if (parts.empty()) {
    *error = "no part";
    return false;
  }
  if (!whole_set(parts, error)) {
    return false;
  }
  const CheapestPairs& one = parts[0];
  std::vector<const CheapestPairs*> by_number(parts.size());
  for (const CheapestPairs& part : parts) {
    by_number[size_t(part.part - 1)] = &part;
  }
  const SeedDistances distances(one.n, one.seed);
  for (const int32_t city : checked_cities(parts)) {
    if (!matches_seed(by_number, distances, city, error)) {
      return false;
    }
  }
  int64_t sum = 0;
  for (size_t city = 0; city < static_cast<size_t>(one.n); ++city) {
    int32_t first = kNoPair;
    int32_t second = kNoPair;
    for (const CheapestPairs& part : parts) {
      keep_two_least(part.first[city], &first, &second);
      keep_two_least(part.second[city], &first, &second);
    }
    if (second == kNoPair) {
      *error = "city " + std::to_string(city) + " has fewer than two pairs";
      return false;
    }
    sum += int64_t{first} + second;
  }
  *bound = two_cheapest_sum_bound(sum);
  return true;
}

}  // namespace gerador

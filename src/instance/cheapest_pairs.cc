#include "cheapest_pairs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "decimal.h"
#include "input_file.h"
#include "seed_distances.h"
#include "tour_bound.h"

namespace gerador {
namespace {

constexpr char kHeaderStart[] = "gerador two cheapest pairs: n ";

// Keeps d among a city's two cheapest.
inline void offer_pair(int32_t d, int32_t* first, int32_t* second) {
  if (d < *second) {
    if (d < *first) {
      *second = *first;
      *first = d;
    } else {
      *second = d;
    }
  }
}

std::string pair_text(int32_t d) {
  return d == kNoPair ? "-" : std::to_string(d);
}

bool read_pair(const std::string& word, int32_t* d) {
  uint64_t value = 0;
  if (word == "-") {
    *d = kNoPair;
    return true;
  }
  if (!read_decimal(word, kNoPair - 1, &value)) {
    return false;
  }
  *d = static_cast<int32_t>(value);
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
  for (int32_t i = part - 1; i < n - 1; i += parts) {
    distances.run_right_of_diagonal(i, i + 1, run.data());
    int32_t* first = pairs.first.data();
    int32_t* second = pairs.second.data();
    const int32_t length = n - 1 - i;
    for (int32_t k = 0; k < length; ++k) {
      const int32_t j = i + 1 + k;
      offer_pair(run[static_cast<size_t>(k)], &first[i], &second[i]);
      offer_pair(run[static_cast<size_t>(k)], &first[j], &second[j]);
    }
  }
  return pairs;
}

std::string cheapest_pairs_text(const CheapestPairs& pairs) {
  std::string text = kHeaderStart + std::to_string(pairs.n) + ", seed " +
                     std::to_string(pairs.seed) + ", part " +
                     std::to_string(pairs.part) + "/" +
                     std::to_string(pairs.parts) + "\n";
  for (size_t city = 0; city < static_cast<size_t>(pairs.n); ++city) {
    text += pair_text(pairs.first[city]) + " " + pair_text(pairs.second[city]) +
            "\n";
  }
  return text;
}

bool read_cheapest_pairs(const std::string& path, CheapestPairs* pairs,
                         std::string* error) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(open_input(path, error),
                                           &std::fclose);
  if (!in) {
    return false;
  }
  std::string line;
  // The next line, less its line break; false at the end of the file,
  // and for a last line without its break, which *cut tells.
  bool cut = false;
  const auto next_line = [&]() {
    line.clear();
    for (int c = std::getc(in.get()); c != EOF; c = std::getc(in.get())) {
      if (c == '\n') {
        return true;
      }
      line += static_cast<char>(c);
    }
    cut = !line.empty();
    return false;
  };
  int n = 0;
  unsigned seed = 0;
  int part = 0;
  int parts = 0;
  char end = 0;
  if (!next_line() ||
      std::sscanf(line.c_str(),
                  "gerador two cheapest pairs: n %d, seed %u, "
                  "part %d/%d%c",
                  &n, &seed, &part, &parts, &end) != 4 ||
      line.compare(0, sizeof kHeaderStart - 1, kHeaderStart) != 0 || n < 1 ||
      part < 1 || part > parts) {
    *error =
        "line 1: not the two cheapest pairs that gerador-tour "
        "--two-cheapest writes";
    return false;
  }
  *pairs = CheapestPairs{n, seed, part, parts, {}, {}};
  pairs->first.reserve(static_cast<size_t>(n));
  pairs->second.reserve(static_cast<size_t>(n));
  for (int32_t city = 0; city < n; ++city) {
    const std::string at = "line " + std::to_string(city + 2) + ": ";
    if (!next_line()) {
      *error = at +
               (cut ? "the file is cut short in city "
                    : "the file ends before city ") +
               std::to_string(city);
      return false;
    }
    const size_t space = line.find(' ');
    int32_t first = 0;
    int32_t second = 0;
    if (space == std::string::npos ||
        !read_pair(line.substr(0, space), &first) ||
        !read_pair(line.substr(space + 1), &second) || second < first) {
      *error = at + "not two pairs, the cheaper first";
      return false;
    }
    pairs->first.push_back(first);
    pairs->second.push_back(second);
  }
  if (next_line() || cut) {
    *error = "line " + std::to_string(n + 2) + ": more than the " +
             std::to_string(n) + " cities";
    return false;
  }
  if (std::ferror(in.get())) {
    *error = read_failure_text(path, errno);
    return false;
  }
  return true;
}

bool combine_cheapest_pairs(const std::vector<CheapestPairs>& parts,
                            int64_t* bound, std::string* error) {
  if (parts.empty()) {
    *error = "no part";
    return false;
  }
  const CheapestPairs& one = parts[0];
  std::vector<bool> seen(static_cast<size_t>(one.parts), false);
  for (const CheapestPairs& part : parts) {
    if (part.n != one.n || part.seed != one.seed || part.parts != one.parts) {
      *error = "the parts are not of one instance split one way: n" +
               std::to_string(one.n) + "-s" + std::to_string(one.seed) +
               " in " + std::to_string(one.parts) + " and n" +
               std::to_string(part.n) + "-s" + std::to_string(part.seed) +
               " in " + std::to_string(part.parts);
      return false;
    }
    if (seen[static_cast<size_t>(part.part - 1)]) {
      *error = "part " + std::to_string(part.part) + "/" +
               std::to_string(part.parts) + " is given twice";
      return false;
    }
    seen[static_cast<size_t>(part.part - 1)] = true;
  }
  const auto missing = std::find(seen.begin(), seen.end(), false);
  if (missing != seen.end()) {
    *error = "part " + std::to_string(missing - seen.begin() + 1) + "/" +
             std::to_string(one.parts) + " is missing";
    return false;
  }
  int64_t sum = 0;
  for (size_t city = 0; city < static_cast<size_t>(one.n); ++city) {
    int32_t first = kNoPair;
    int32_t second = kNoPair;
    for (const CheapestPairs& part : parts) {
      offer_pair(part.first[city], &first, &second);
      offer_pair(part.second[city], &first, &second);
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

/*
 * Turns a CheapestPairs into text and reads it back under strict checks. Writer and reader share
 * the literal pieces of the header, and both stand "-" for kNoPair. Reading follows the file's
 * order: the header fixes n, then n lines fill the two lists, then the file must end. A false
 * return can leave *pairs partly filled, so its contents count only after true.
 */
#include "cheapest_pairs_text.h"

#include "decimal.h"
#include "text_scanner.h"

namespace gerador {
namespace {

constexpr char kHeaderStart[] = "gerador two cheapest pairs: n ";
constexpr char kSeedField[] = ", seed ";
constexpr char kPartField[] = ", part ";

// These limits keep the narrowing casts in read_header exact: a value past its field's type is
// refused before it is cast.
constexpr uint64_t kMostCities = INT32_MAX;
constexpr uint64_t kMostSeed = UINT32_MAX;
constexpr uint64_t kMostParts = INT32_MAX;

std::string pair_text(int32_t d) {
  return d == kNoPair ? "-" : std::to_string(d);
}

// The limit is one below kNoPair, so a distance written as 2147483647 is refused rather than taken
// for a pair not seen.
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

// The header's instance and part, each number in digits alone and within
// its range: a sign, or a number past its type, is no header of ours.
bool read_header(const std::string& line, CheapestPairs* pairs) {
  const size_t start = sizeof kHeaderStart - 1;
  const size_t seed_at = line.find(kSeedField);
  const size_t part_at = line.find(kPartField);
  if (line.compare(0, start, kHeaderStart) != 0 ||
      seed_at == std::string::npos || part_at == std::string::npos ||
      part_at < seed_at) {
    return false;
  }
  // Neither length below can wrap: kHeaderStart has no comma, so the first ", seed " starts at or
  // after its end, and a later ", part " cannot overlap ", seed ", whose one comma comes first.
  const size_t seed_start = seed_at + sizeof kSeedField - 1;
  const size_t part_start = part_at + sizeof kPartField - 1;
  uint64_t n = 0;
  uint64_t seed = 0;
  uint64_t part = 0;
  uint64_t parts = 0;
  if (!read_decimal(line.substr(start, seed_at - start), kMostCities, &n) ||
      n == 0 ||
      !read_decimal(line.substr(seed_start, part_at - seed_start), kMostSeed,
                    &seed) ||
      !read_part(line.substr(part_start), kMostParts, &part, &parts)) {
    return false;
  }
  *pairs = CheapestPairs{static_cast<int32_t>(n),
                         static_cast<uint32_t>(seed),
                         static_cast<int32_t>(part),
                         static_cast<int32_t>(parts),
                         {},
                         {}};
  return true;
}

}  // namespace

std::string cheapest_pairs_text(const CheapestPairs& pairs) {
  std::string text = kHeaderStart + std::to_string(pairs.n) + kSeedField +
                     std::to_string(pairs.seed) + kPartField +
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
  TextScanner in;
  if (!in.open(path, error)) {
    return false;
  }
  std::string line;
  if (!in.line(&line) || !read_header(line, pairs)) {
    *error = in.failed() ? in.failure()
                         : "line 1: not the two cheapest pairs that "
                           "gerador-tour --two-cheapest writes";
    return false;
  }
  // The cities' lists grow as their lines are read, never to the header's
  // count beforehand: a file's count is a claim until its lines are there.
  for (int32_t city = 0; city < pairs->n; ++city) {
    const int64_t number = in.line_number();
    const std::string at = at_line(number);
    if (!in.line(&line)) {
      *error = in.failed() ? in.failure()
               : in.peek() == EOF
                   ? at + "the file ends before city " + std::to_string(city)
                   : at + "the line is too long for two pairs";
      return false;
    }
    // A line ended by its newline moves the line number on. An unmoved number means the text
    // stopped first, as when "12 345" is cut to "12 34", which would otherwise pass as two valid
    // pairs.
    if (in.line_number() == number) {
      *error = at + "the file is cut short in city " + std::to_string(city);
      return false;
    }
    const size_t space = line.find(' ');
    int32_t first = 0;
    int32_t second = 0;
    // kNoPair is the largest int32_t, so "7 -" and "- -" pass the order test, while "- 7" fails
    // it.
    if (space == std::string::npos ||
        !read_pair(line.substr(0, space), &first) ||
        !read_pair(line.substr(space + 1), &second) || second < first) {
      *error = at + "not two pairs, the cheaper first";
      return false;
    }
    pairs->first.push_back(first);
    pairs->second.push_back(second);
  }
  if (in.peek() != EOF) {
    *error = at_line(in.line_number()) + "more than the " +
             std::to_string(pairs->n) + " cities";
    return false;
  }
  // EOF alone is not taken as proof of a whole file: a read failure is asked for before success is
  // reported.
  if (in.failed()) {
    *error = in.failure();
    return false;
  }
  return true;
}

}  // namespace gerador

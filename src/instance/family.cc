/*
 * Maps a family's name to a Family and back, and makes that family's distances for a city count
 * and a seed. The gerador family is handed to the seed-based code; the others draw points or a
 * matrix of values in a range. Distances come in three forms: a source asked pair by pair, an
 * instance that holds its whole triangle when n is small enough, and FamilyRows, which makes rows
 * as they are asked for. Names must survive the round trip, since family_of_stem recovers a family
 * from a file's stem by rebuilding that stem.
 */
#include "family.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>
#include <utility>

#include "matrix_text.h"
#include "random.h"
#include "seed_distances.h"

namespace gerador {

namespace {

constexpr char kMatrixPrefix[] = "matrix:";
constexpr size_t kMatrixPrefixLength = sizeof kMatrixPrefix - 1;
constexpr char kFamilies[] =
    "the families are gerador (the default), uniform, clustered and "
    "matrix:LOW-HIGH";

// The band of whole rows that FamilyRows makes at once: at most this
// many entries, so that it stays small beside any count.
constexpr uint64_t kBandEntries = uint64_t{2} << 20;
// This cap decides up to 32768 cities, where 64 rows fill kBandEntries exactly; beyond that the
// entry count decides.
constexpr int32_t kMostBandRows = 64;

// A distance of the range, digits alone; false past 2147483647.
bool range_end(const std::string& text, int32_t* value) {
  // Ten digits are enough for 2147483647 and cannot overflow the 64-bit parse, so the comparison
  // below sees the true value. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const uint64_t parsed = std::strtoull(text.c_str(), nullptr, 10);
  if (parsed > INT32_MAX) {
    return false;
  }
  *value = static_cast<int32_t>(parsed);
  return true;
}

bool range_of(const std::string& name, Family* family, std::string* error) {
  const std::string range = name.substr(kMatrixPrefixLength);
  const size_t dash = range.find('-');
  const std::string low = range.substr(0, std::min(dash, range.size()));
  const std::string high =
      dash == std::string::npos ? "" : range.substr(dash + 1);
  // Without a dash, high is empty, so "matrix:5" is refused here. So is "matrix:1-2-3", whose high
  // end is "2-3". Once this test passes, a failure of range_end can only mean a number too large
  // or too long.
  const bool digits =
      !low.empty() && !high.empty() &&
      (low + high).find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    *error = "give the matrix's range as matrix:LOW-HIGH, e.g. matrix:0-999999";
    return false;
  }
  if (!range_end(low, &family->low) || !range_end(high, &family->high)) {
    *error = "a distance is at most 2147483647, the largest the formats hold";
    return false;
  }
  if (family->low > family->high) {
    *error = "its low end " + low + " is above its high end " + high;
    return false;
  }
  family->kind = FamilyKind::kRangeMatrix;
  return true;
}

// The band's rows for n cities.
int32_t band_rows_for(int32_t n) {
  // For 1000000 cities this gives 2097152 / 1000000 = 2 rows. Past 2097152 cities the quotient is
  // 0 and the outer max still grants one row, so a band is then larger than kBandEntries.
  return static_cast<int32_t>(std::max<uint64_t>(
      1, std::min<uint64_t>(
             kMostBandRows,
             kBandEntries / static_cast<uint64_t>(std::max(n, 1)))));
}

}  // namespace

bool family_of_name(const std::string& name, Family* family,
                    std::string* error) {
  *family = Family();
  if (name == "gerador") {
    return true;
  }
  if (name == "uniform" || name == "clustered") {
    family->kind =
        name == "uniform" ? FamilyKind::kUniform : FamilyKind::kClustered;
    return true;
  }
  if (name.compare(0, kMatrixPrefixLength, kMatrixPrefix) == 0) {
    return range_of(name, family, error);
  }
  *error = std::string("unknown family: ") + kFamilies;
  return false;
}

std::string family_name(const Family& family) {
  switch (family.kind) {
    case FamilyKind::kGerador:
      return "gerador";
    case FamilyKind::kUniform:
      return "uniform";
    case FamilyKind::kClustered:
      return "clustered";
    case FamilyKind::kRangeMatrix:
      break;
  }
  return kMatrixPrefix + std::to_string(family.low) + "-" +
         std::to_string(family.high);
}

bool has_points(const Family& family) {
  return family.kind == FamilyKind::kUniform ||
         family.kind == FamilyKind::kClustered;
}

std::string family_instance_name(const Family& family, int32_t n,
                                 uint32_t seed) {
  if (family.kind == FamilyKind::kGerador) {
    return seed_instance_name(n, seed);
  }
  // A file name has no colon on Windows: "matrix0-999999".
  std::string prefix = family_name(family);
  prefix.erase(std::remove(prefix.begin(), prefix.end(), ':'), prefix.end());
  return prefix + "-" + seed_instance_name(n, seed);
}

namespace {

// "n<digits>-s<digits>" from `at` to the end of the stem.
bool is_count_and_seed(const std::string& stem, size_t at) {
  // Gives the place just after a run of at least one digit, provided `end` stands there, or npos.
  // An `end` of '\0' asks for the end of the stem instead of a character.
  const auto digits_to = [&](size_t from, char end) {
    size_t k = from;
    while (k < stem.size() &&
           std::isdigit(static_cast<unsigned char>(stem[k]))) {
      ++k;
    }
    return k > from && (end == '\0' ? k == stem.size()
                                    : k < stem.size() && stem[k] == end)
               ? k
               : std::string::npos;
  };
  if (at >= stem.size() || stem[at] != 'n') {
    return false;
  }
  const size_t dash = digits_to(at + 1, '-');
  return dash != std::string::npos && dash + 1 < stem.size() &&
         stem[dash + 1] == 's' &&
         digits_to(dash + 2, '\0') != std::string::npos;
}

}  // namespace

std::string family_of_stem(const std::string& stem) {
  if (is_count_and_seed(stem, 0)) {
    return "gerador";
  }
  // The family's part is all before the last "-n": a range has one dash.
  const size_t count = stem.rfind("-n");
  if (count == std::string::npos || !is_count_and_seed(stem, count + 1)) {
    return "-";
  }
  const std::string prefix = stem.substr(0, count);
  std::string name = prefix;
  if (prefix.compare(0, 6, "matrix") == 0) {
    name = "matrix:" + prefix.substr(6);
  }
  // Rebuilding the name refuses spellings that family_instance_name would not write: "matrix00-9"
  // parses as 0 to 9, but comes back as "matrix0-9" and so gives "-". The count 1 and seed 0 are
  // mere fillers, alike on both sides.
  Family family;
  std::string error;
  return family_of_name(name, &family, &error) &&
                 family.kind != FamilyKind::kGerador &&
                 family_instance_name(family, 1, 0) == prefix + "-n1-s0"
             ? name
             : "-";
}

std::string family_comment(const Family& family, int32_t n, uint32_t seed) {
  return "gerador " + family_name(family) + " instance, seed " +
         std::to_string(seed) + ", " + cities(n);
}

std::shared_ptr<const DistanceSource> family_source(const Family& family,
                                                    int32_t n, uint32_t seed) {
  switch (family.kind) {
    case FamilyKind::kGerador:
      return std::make_shared<SeedDistances>(n, seed);
    case FamilyKind::kUniform:
    case FamilyKind::kClustered:
      return std::make_shared<PointDistances>(family_points(family, n, seed));
    case FamilyKind::kRangeMatrix:
      break;
  }
  return std::make_shared<RangeMatrixDistances>(family, n, seed);
}

bool instance_of_family(const Family& family, int32_t n, uint32_t seed,
                        InstanceData* instance, std::string* error) {
  if (family.kind == FamilyKind::kGerador) {
    return instance_of_seed(n, seed, instance, error);
  }
  instance->n = n;
  instance->first_city = 0;
  instance->comment = family_comment(family, n, seed);
  std::shared_ptr<const DistanceSource> source;
  // Point families make all their points here, so memory can run out before any triangle is asked
  // for.
  try {
    source = family_source(family, n, seed);
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for its " + std::to_string(n) + " cities";
    return false;
  }
  // Above this count the instance keeps the source and computes distances on demand; at or below
  // it, the source is dropped once the triangle is filled.
  if (n > kMostHeldCities) {
    instance->source = std::move(source);
    return true;
  }
  const uint64_t pairs = pair_count(n);
  PageBlock triangle(static_cast<size_t>(pairs * sizeof(int32_t)));
  // One city has no pairs, so an empty block is a failure only when there was something to hold.
  if (pairs > 0 && triangle.empty()) {
    *error = "not enough memory for its " + std::to_string(n) + " cities";
    return false;
  }
  int32_t* entry = triangle.as<int32_t>();
  if (family.kind == FamilyKind::kRangeMatrix) {
    // The triangle, row by row, is the seed's sequence, two draws a pair.
    RandomStream stream = stream_of_seed(seed, 0);
    // Counted in unsigned arithmetic because the range 0 to 2147483647 has 2147483648 values, one
    // more than int32_t holds. Each draw is below that count, so adding low never passes high.
    const uint32_t values = static_cast<uint32_t>(family.high) -
                            static_cast<uint32_t>(family.low) + 1;
    for (uint64_t p = 0; p < pairs; ++p) {
      entry[p] =
          family.low + static_cast<int32_t>(uniform_below(&stream, values));
    }
  } else {
    // Rows in order, and j rising within each, match the layout of the triangle, so the pointer
    // simply moves on one entry a pair.
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = i + 1; j < n; ++j) {
        *entry++ = source->at(i, j);
      }
    }
  }
  instance->wide = true;
  instance->triangle = std::move(triangle);
  return true;
}

FamilyRows::FamilyRows(const Family& family, int32_t n, uint32_t seed,
                       bool right_only)
    : n_(n), right_only_(right_only) {
  // Running out of memory does not escape the constructor: it returns before ready_ is set, so
  // ready_ must be checked before rows are asked for.
  try {
    if (has_points(family)) {
      points_ =
          std::make_unique<PointDistances>(family_points(family, n, seed));
      band_.resize(static_cast<size_t>(n));
    } else {
      matrix_ = std::make_unique<RangeMatrixDistances>(family, n, seed);
      band_.resize(static_cast<size_t>(band_rows_for(n)) *
                   static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  ready_ = true;
}

// The pointer is to column 0 of row i, in a buffer that a later call may overwrite. With
// right_only, point families write only from the diagonal on, and what lies left of it is not row
// i's. For a range matrix, rows must be asked for in rising order, since a row before the current
// band is not made again.
const int32_t* FamilyRows::row(int32_t i) {
  if (points_) {
    for (int32_t j = right_only_ ? i : 0; j < n_; ++j) {
      band_[static_cast<size_t>(j)] = i == j ? 0 : points_->at(i, j);
    }
    return band_.data();
  }
  // With 1000000 cities, row 0 makes rows 0 and 1, row 1 is served from that band, and row 2 makes
  // the next. The last band is shortened to the rows left.
  if (i >= band_first_ + band_rows_) {
    band_first_ = i;
    band_rows_ = std::min(band_rows_for(n_), n_ - i);
    matrix_->band(band_first_, band_rows_, band_.data(), right_only_);
  }
  return band_.data() +
         static_cast<size_t>(i - band_first_) * static_cast<size_t>(n_);
}

// A range matrix has no points and gives a shared empty list; otherwise the reference is into this
// object's own points and must not outlive it.
const std::vector<GridPoint>& FamilyRows::points() const {
  static const std::vector<GridPoint> kNone;
  return points_ ? points_->points() : kNone;
}

}  // namespace gerador

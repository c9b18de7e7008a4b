#include "floor_cycle.h"

#include <algorithm>

#include "splitmix.h"

namespace gerador {
namespace {

// Random probes at an end before the rest is scanned whole: with about one
// pair in a hundred at the floor, that many misses in a row are all but
// impossible while the end has a partner among many.
constexpr int64_t kRandomProbes = 4096;
// Rotations first try pivots among the path's last this many cities, so
// that most move no more than these; a partner among them is as likely as
// among all. Where none is there, any place of the path may be the pivot.
constexpr int64_t kRotationWindow = 16384;
// The picks' seed is n times this odd constant: each count of cities gets
// picks of its own, the same on every machine.
constexpr uint64_t kPicksSeedFactor = 0x2545F4914F6CDD1DULL;

// Picks from a generator of fixed seed, so that the search repeats.
class Picks {
 public:
  explicit Picks(uint64_t seed) : state_(seed) {}
  // A number from 0 to bound - 1, bound > 0.
  uint64_t below(uint64_t bound) { return splitmix_next(&state_) % bound; }

 private:
  uint64_t state_;
};

// The path, the cities not on it, and where each city is in either.
class PathState {
 public:
  explicit PathState(int32_t n) : place_(static_cast<size_t>(n)) {
    rest_.reserve(static_cast<size_t>(n));
    for (int32_t city = 0; city < n; ++city) {
      place_[static_cast<size_t>(city)] = city;
      rest_.push_back(city);
    }
    path_.reserve(static_cast<size_t>(n));
    append(0);
  }

  const std::vector<int32_t>& path() const { return path_; }
  const std::vector<int32_t>& rest() const { return rest_; }
  int32_t end() const { return path_.back(); }

  // Moves a city of the rest to the path's end.
  void append(int32_t city) {
    const size_t from = static_cast<size_t>(place_[static_cast<size_t>(city)]);
    const int32_t last = rest_.back();
    rest_[from] = last;
    place_[static_cast<size_t>(last)] = static_cast<int32_t>(from);
    rest_.pop_back();
    path_.push_back(city);
  }

  // Posa's rotation: the end joins the city at `pivot`, and the cities
  // after the pivot turn round, so the one after it becomes the end.
  // Returns the cities moved.
  int64_t rotate(size_t pivot) {
    std::reverse(path_.begin() + static_cast<std::ptrdiff_t>(pivot) + 1,
                 path_.end());
    return static_cast<int64_t>(path_.size() - pivot - 1);
  }

 private:
  std::vector<int32_t> path_;
  std::vector<int32_t> rest_;
  std::vector<int32_t> place_;  // in rest_, while a city is there
};

// A city of the rest at the floor from the end: first random probes, then
// the whole rest in order; -1 where none is. Counts its probes in *probes.
int32_t partner_in_rest(const Distances& distances, int64_t floor,
                        const PathState& state, Picks* picks, int64_t* probes) {
  const std::vector<int32_t>& rest = state.rest();
  const int32_t end = state.end();
  const auto size = static_cast<int64_t>(rest.size());
  if (size > kRandomProbes) {
    for (int64_t k = 0; k < kRandomProbes; ++k) {
      const int32_t city = rest[picks->below(static_cast<uint64_t>(size))];
      ++*probes;
      if (distances.at(end, city) == floor) {
        return city;
      }
    }
  }
  for (const int32_t city : rest) {
    ++*probes;
    if (distances.at(end, city) == floor) {
      return city;
    }
  }
  return -1;
}

// A pivot for a rotation: a place on the path, not the end's own
// neighbour, whose city is at the floor from the end, among the last
// kRotationWindow places, tried in random order, then all of them; the
// path's size where there is none.
size_t pivot_for_rotation(const Distances& distances, int64_t floor,
                          const PathState& state, Picks* picks,
                          int64_t* probes) {
  const std::vector<int32_t>& path = state.path();
  const size_t last = path.size() - 1;
  if (last < 2) {
    return path.size();
  }
  const size_t window = std::min<size_t>(last - 1, kRotationWindow);
  const size_t first = last - 1 - window;  // pivots first .. last - 2
  for (size_t k = 0; k < window; ++k) {
    const size_t pivot = first + picks->below(window);
    ++*probes;
    if (distances.at(state.end(), path[pivot]) == floor) {
      return pivot;
    }
  }
  for (size_t pivot = 0; pivot + 1 < last; ++pivot) {
    ++*probes;
    if (distances.at(state.end(), path[pivot]) == floor) {
      return pivot;
    }
  }
  return path.size();
}

}  // namespace

std::vector<int32_t> find_floor_cycle(const Distances& distances, int64_t floor,
                                      WorkBudget* budget) {
  const int32_t n = distances.n();
  PathState state(n);
  Picks picks(static_cast<uint64_t>(n) * kPicksSeedFactor);
  // Proof obligation: every city joins the path, and the path closes,
  // only through a pair that was probed and found at the floor; so the
  // cycle returned is n * floor long.
  while (true) {
    int64_t probes = 0;
    int64_t moved = 0;
    bool stuck = false;
    if (!state.rest().empty()) {
      const int32_t city =
          partner_in_rest(distances, floor, state, &picks, &probes);
      if (city >= 0) {
        state.append(city);
      } else {
        const size_t pivot =
            pivot_for_rotation(distances, floor, state, &picks, &probes);
        stuck = pivot == state.path().size();
        if (!stuck) {
          moved = state.rotate(pivot);
        }
      }
    } else {
      ++probes;
      if (distances.at(state.end(), state.path().front()) == floor) {
        return state.path();
      }
      const size_t pivot =
          pivot_for_rotation(distances, floor, state, &picks, &probes);
      stuck = pivot == state.path().size();
      if (!stuck) {
        moved = state.rotate(pivot);
      }
    }
    if (!budget->spend(probes * kStepsPerProbe + moved) || stuck) {
      return {};
    }
  }
}

}  // namespace gerador

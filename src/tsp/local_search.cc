#include "local_search.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "splitmix.h"

namespace gerador {
namespace {

// How many first pairs a step of the move tries at its first levels, and
// how deep a move goes: the breadth and depth of Lin and Kernighan's
// search, as chained Lin-Kernighan codes bound them.
constexpr int kBreadth[] = {5, 3};
constexpr int kMostDepth = 10;
// Or-opt moves segments of up to this many cities.
constexpr int kLongestSegment = 3;
// A kick swaps two neighbouring segments of at most this many cities, so
// that it disturbs one place of the tour and the search mends it there.
constexpr int64_t kLongestKickSegment = 50;
// A candidate tried costs about this many pair costs of a dense 1-tree's
// time, in a budget's steps: its distances, its neighbours on the tour,
// and the move's own bookkeeping.
constexpr int64_t kStepsPerCandidate = 3;

class TourSearch {
 public:
  TourSearch(const Distances& distances, const Candidates& near,
             const std::vector<int32_t>& tour)
      : d_(distances),
        near_(near),
        n_(distances.n()),
        order_(tour),
        position_(size_t(n_)),
        queued_(size_t(n_), 0) {
    place_all();
  }

  const std::vector<int32_t>& order() const { return order_; }

  // The work done since the last call: candidates tried, cities moved.
  int64_t take_work() {
    const int64_t work = work_;
    work_ = 0;
    return work;
  }

  void set_order(const std::vector<int32_t>& order) {
    order_ = order;
    place_all();
    work_ += n_;
  }

  void queue(int32_t city) {
    if (!queued_[size_t(city)]) {
      queued_[size_t(city)] = 1;
      pending_.push_back(city);
    }
  }

  // Moves until no queued city starts a move that shortens the tour (each
  // city's "don't look" bit is its absence from the queue).
  void improve() {
    while (!pending_.empty()) {
      const int32_t t1 = pending_.front();
      pending_.pop_front();
      queued_[size_t(t1)] = 0;
      touched_.clear();
      if (lin_kernighan_from(t1) || or_opt_from(t1)) {
        queue(t1);
        for (int32_t city : touched_) {
          queue(city);
        }
      }
    }
  }

  // A double bridge on two neighbouring segments: A B C D becomes A C B D.
  void kick(uint64_t* random_state) {
    const auto draw = [&](int64_t below) {
      return static_cast<int64_t>(splitmix_next(random_state) %
                                  static_cast<uint64_t>(below));
    };
    const int64_t longest =
        std::min<int64_t>(kLongestKickSegment, (n_ - 2) / 2);
    const int64_t b = 1 + draw(longest);
    const int64_t c = 1 + draw(longest);
    const int64_t start = draw(n_ - b - c - 1) + 1;
    const auto first = order_.begin() + start;
    std::rotate(first, first + b, first + b + c);
    for (int64_t k = start - 1; k <= start + b + c; ++k) {
      position_[size_t(order_[size_t(k)])] = static_cast<int32_t>(k);
    }
    // The ends of the three new pairs and their old partners.
    for (const int64_t k : {start - 1, start, start + c - 1, start + c,
                            start + b + c - 1, start + b + c}) {
      queue(order_[size_t(k)]);
    }
  }

 private:
  int64_t dist(int32_t i, int32_t j) const { return d_.at(i, j); }
  int32_t next(int32_t c) const {
    const int32_t k = position_[size_t(c)] + 1;
    return order_[size_t(k == n_ ? 0 : k)];
  }
  int32_t prev(int32_t c) const {
    const int32_t k = position_[size_t(c)];
    return order_[size_t(k == 0 ? n_ - 1 : k - 1)];
  }
  int32_t succ(int32_t c) const { return forward_ ? next(c) : prev(c); }
  int32_t pred(int32_t c) const { return forward_ ? prev(c) : next(c); }

  void place_all() {
    for (int32_t k = 0; k < n_; ++k) {
      position_[size_t(order_[size_t(k)])] = k;
    }
  }

  // Reverses the path from a to b along succ. Where the rest of the tour is
  // shorter, reverses that instead: the same cycle, read the other way, so
  // succ turns round with it.
  void flip(int32_t a, int32_t b) {
    if (!forward_) {
      std::swap(a, b);
    }
    int32_t i = position_[size_t(a)];
    int32_t j = position_[size_t(b)];
    int32_t length = (j - i + n_) % n_ + 1;
    if (2 * length > n_) {
      i = j + 1 == n_ ? 0 : j + 1;
      j = position_[size_t(a)] == 0 ? n_ - 1 : position_[size_t(a)] - 1;
      length = n_ - length;
      forward_ = !forward_;
    }
    work_ += length;
    for (int32_t k = 0; k < length / 2; ++k) {
      const int32_t x = order_[size_t(i)];
      const int32_t y = order_[size_t(j)];
      order_[size_t(i)] = y;
      order_[size_t(j)] = x;
      position_[size_t(y)] = i;
      position_[size_t(x)] = j;
      i = i + 1 == n_ ? 0 : i + 1;
      j = j == 0 ? n_ - 1 : j - 1;
    }
  }

  bool added_in_move(int32_t a, int32_t b) const {
    for (const auto& [x, y] : added_) {
      if ((x == a && y == b) || (x == b && y == a)) {
        return true;
      }
    }
    return false;
  }

  // One step of a Lin-Kernighan move. The tour is a path from t2 round to
  // t1 closed by the pair (t1, t2), and `gain` is what the removed pairs
  // outweigh the added ones, (t1, t2) counted removed. A step joins t2 to
  // a candidate t3 and cuts t3 from t4, its neighbour towards t2, by
  // flipping the path t2..t4: the tour is then a path from t4 round to t1.
  // Each step keeps the gain positive, as Lin and Kernighan ask, and no
  // added pair is cut again, so the move ends. Where closing the path
  // makes the tour shorter, the move goes on deeper, one way only, for
  // more; best_gain_ and best_flips_ keep its best closing. Returns whether
  // it found one.
  bool step(int32_t t1, int32_t t2, int64_t gain, int depth) {
    std::pair<int64_t, int32_t> options[64];
    int count = 0;
    work_ +=
        kStepsPerCandidate * static_cast<int64_t>(near_[size_t(t2)].size());
    for (int32_t t3 : near_[size_t(t2)]) {
      if (t3 == t1 || t3 == succ(t2) || count == 64) {
        continue;
      }
      const int64_t after_join = gain - dist(t2, t3);
      const int32_t t4 = pred(t3);
      if (after_join <= 0 || added_in_move(t3, t4)) {
        continue;
      }
      options[count++] = {after_join + dist(t3, t4), t3};
    }
    std::sort(options, options + count, [](const auto& x, const auto& y) {
      return x.first > y.first || (x.first == y.first && x.second < y.second);
    });
    const int breadth = best_gain_ > 0 || depth > 2 ? 1 : kBreadth[depth - 1];
    for (int k = 0; k < std::min(count, breadth); ++k) {
      const auto [next_gain, t3] = options[k];
      const int32_t t4 = pred(t3);
      flip(t2, t4);
      flips_.emplace_back(t2, t4);
      touched_.insert(touched_.end(), {t2, t3, t4});
      const int64_t closed = next_gain - dist(t4, t1);
      if (closed > best_gain_) {
        best_gain_ = closed;
        best_flips_ = flips_.size();
      }
      added_.emplace_back(t2, t3);
      if (depth < kMostDepth) {
        step(t1, t4, next_gain, depth + 1);
      }
      added_.pop_back();
      if (best_gain_ > 0) {
        return true;
      }
      flip(t4, t2);
      flips_.pop_back();
      touched_.resize(touched_.size() - 3);
    }
    return best_gain_ > 0;
  }

  bool lin_kernighan_from(int32_t t1) {
    for (const bool direction : {true, false}) {
      forward_ = direction;
      const int32_t t2 = succ(t1);
      best_gain_ = 0;
      best_flips_ = 0;
      flips_.clear();
      if (step(t1, t2, dist(t1, t2), 1)) {
        // Back to the best closing: the flips after it undone, last first.
        while (flips_.size() > best_flips_) {
          const auto [a, b] = flips_.back();
          flip(b, a);
          flips_.pop_back();
        }
        return true;
      }
    }
    return false;
  }

  // Moves the segment starting at s1, of up to kLongestSegment cities
  // along the tour, between a candidate of one of its ends and that
  // city's neighbour, either way round, where the tour gets shorter.
  bool or_opt_from(int32_t s1) {
    int32_t s2 = s1;
    for (int length = 1; length <= kLongestSegment && length + 3 <= n_;
         ++length, s2 = next(s2)) {
      const int32_t p = prev(s1);
      const int32_t q = next(s2);
      const int64_t saved = dist(p, s1) + dist(s2, q) - dist(p, q);
      if (saved <= 0) {
        continue;
      }
      const auto inside = [&](int32_t c) {
        return (position_[size_t(c)] - position_[size_t(s1)] + n_) % n_ <
               length;
      };
      for (const int32_t end : {s1, s2}) {
        const int32_t other = end == s1 ? s2 : s1;
        work_ += kStepsPerCandidate *
                 static_cast<int64_t>(near_[size_t(end)].size());
        for (int32_t c : near_[size_t(end)]) {
          if (inside(c)) {
            continue;
          }
          for (const int32_t beside : {next(c), prev(c)}) {
            if (inside(beside)) {
              continue;
            }
            const int64_t cost =
                dist(c, end) + dist(other, beside) - dist(c, beside);
            if (cost < saved) {
              const bool after = beside == next(c);
              move_segment(s1, length, after ? c : beside, after ? end : other);
              touched_.insert(touched_.end(), {p, q, s1, s2, c, beside});
              return true;
            }
          }
        }
      }
    }
    return false;
  }

  // Takes the `length` cities from s1 on out of the tour and puts them
  // back after `left`, with `first` (one of their ends) beside it.
  void move_segment(int32_t s1, int length, int32_t left, int32_t first) {
    std::vector<int32_t> segment;
    for (int32_t c = s1, k = 0; k < length; ++k, c = next(c)) {
      segment.push_back(c);
    }
    if (segment.front() != first) {
      std::reverse(segment.begin(), segment.end());
    }
    std::vector<int32_t> rebuilt;
    rebuilt.reserve(size_t(n_));
    int32_t c = next(segment.front() == s1 ? segment.back() : segment.front());
    for (int32_t k = 0; k < n_ - length; ++k, c = next(c)) {
      rebuilt.push_back(c);
      if (c == left) {
        rebuilt.insert(rebuilt.end(), segment.begin(), segment.end());
      }
    }
    order_ = std::move(rebuilt);
    place_all();
    work_ += n_;
  }

  const Distances& d_;
  const Candidates& near_;
  const int32_t n_;
  std::vector<int32_t> order_;
  std::vector<int32_t> position_;
  std::vector<char> queued_;
  std::deque<int32_t> pending_;
  bool forward_ = true;
  std::vector<std::pair<int32_t, int32_t>> added_;
  std::vector<std::pair<int32_t, int32_t>> flips_;  // of the move, in order
  int64_t best_gain_ = 0;
  size_t best_flips_ = 0;
  std::vector<int32_t> touched_;
  int64_t work_ = 0;
};

}  // namespace

int64_t improve_tour(const Distances& distances, const Candidates& near,
                     int64_t kicks, int64_t target, WorkBudget* budget,
                     uint64_t* random_state, std::vector<int32_t>* tour) {
  const int32_t n = distances.n();
  if (n < 5) {
    return tour_length(distances, *tour);
  }
  TourSearch search(distances, near, *tour);
  for (int32_t city : *tour) {
    search.queue(city);
  }
  search.improve();
  *tour = search.order();
  int64_t best = tour_length(distances, *tour);
  // A kick needs room for two segments and a city either side of them.
  const bool kickable = n >= 8;
  for (int64_t k = 0; kickable && k < kicks && best > target &&
                      budget->spend(search.take_work() + n);
       ++k) {
    search.kick(random_state);
    search.improve();
    const int64_t length = tour_length(distances, search.order());
    if (length <= best) {
      best = length;
      *tour = search.order();
    } else {
      search.set_order(*tour);
    }
  }
  return best;
}

}  // namespace gerador

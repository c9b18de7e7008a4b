// What a search may spend: a count of its own work, the same on every
// machine at any load, so that the same instance, options and build give
// the same answer everywhere; and, where the caller asks, a wall-clock cap
// and a stop flag, which a repeatable study leaves off.
#ifndef GERADOR_WORK_BUDGET_H_
#define GERADOR_WORK_BUDGET_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace gerador {

using Clock = std::chrono::steady_clock;

// A unit of effort is this many steps of work: a pair's cost computed in a
// 1-tree, a candidate tried or a city moved by the local search, a
// neighbour looked at by the cycle search, each weighed by what it costs.
// A millisecond or two here.
constexpr int64_t kStepsPerEffort = 1000000;

// The effort a search may spend unless told otherwise: about a minute on
// an ordinary machine, where the search does not end sooner.
constexpr int64_t kDefaultEffort = 40000;
// A check's default: the search toward a tour given is a second or a few,
// whatever the size, where the full search toward a poor tour of 20000
// cities took minutes; more on request.
constexpr int64_t kDefaultCheckEffort = 2000;
// The most effort that may be asked for: steps still fit in 63 bits.
constexpr int64_t kMostEffort = INT64_MAX / kStepsPerEffort / 2;

// The instant `seconds` from now; Clock::time_point::max() where that lies
// past what the clock can count, or where seconds is not above 0 (no cap).
Clock::time_point deadline_after(double seconds);

// What ended a search that spent all it could.
enum class BudgetEnd {
  kNone,       // it has not ended
  kEffort,     // the effort was spent: the same on every machine
  kTimeLimit,  // the wall-clock cap passed
  kStopped,    // the caller's stop flag was set
};

class WorkBudget {
 public:
  // `effort` units of work, at most `seconds` of wall time (0: no cap),
  // until *stop (may be null) is set.
  explicit WorkBudget(int64_t effort = kDefaultEffort, double seconds = 0,
                      const std::atomic<bool>* stop = nullptr);

  // Counts `steps` of work done. False once the budget is spent, and from
  // then on: the work counted so far decides, so that every machine stops
  // at the same step unless a wall-clock cap or the stop flag comes first.
  bool spend(int64_t steps);

  // Whether `steps` more would fit in the effort left, without counting
  // them: for work that is not worth starting unless it can go on.
  bool affords(int64_t steps) const {
    return end_ == BudgetEnd::kNone && steps < most_steps_ - steps_;
  }

  // Whether the budget is spent, without counting any work.
  bool spent() const { return end_ != BudgetEnd::kNone; }
  BudgetEnd end() const { return end_; }

  int64_t effort() const { return effort_; }
  double seconds() const { return seconds_; }
  // The effort used so far, in whole units, rounded up.
  int64_t used() const;

 private:
  int64_t effort_;
  double seconds_;
  int64_t steps_ = 0;
  int64_t most_steps_;
  Clock::time_point deadline_;
  const std::atomic<bool>* stop_;
  BudgetEnd end_ = BudgetEnd::kNone;
};

// Reads --effort's value, a whole number from 1 to kMostEffort; false with
// *error saying so otherwise.
bool read_effort(const std::string& text, int64_t* effort, std::string* error);

// "effort 1234 of 40000": what a proof cost, for its line.
std::string effort_text(const WorkBudget& budget);

// Why a search ended undecided, after "undecided ": "within the effort
// 40000", "after the time limit of 60 s", "when stopped".
std::string budget_end_text(const WorkBudget& budget);

}  // namespace gerador

#endif  // GERADOR_WORK_BUDGET_H_

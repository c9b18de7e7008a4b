/*
 * Meters a computation in steps and ends it at a step limit, a stop flag or a deadline. The
 * computation reports its work through spend, which checks the three and records the first that
 * applies; that cause then stays, and the closing text is worded from it. Effort is the coarser
 * unit in which limits are read and usage is shown.
 */
#include "work_budget.h"

#include <charconv>

#include "decimal.h"

namespace gerador {

Clock::time_point deadline_after(double seconds) {
  const Clock::time_point now = Clock::now();
  // Compared in seconds, as doubles, before any conversion: a duration
  // past what the clock counts would otherwise wrap round to the past.
  const double room =
      std::chrono::duration<double>(Clock::time_point::max() - now).count();
  // Written as negations so that NaN, like 0 or a negative, gives no deadline. Half the room keeps
  // the conversion and the sum below clear of overflow.
  if (!(seconds > 0) || !(seconds < room / 2)) {
    return Clock::time_point::max();
  }
  return now + std::chrono::duration_cast<Clock::duration>(
                   std::chrono::duration<double>(seconds));
}

WorkBudget::WorkBudget(int64_t effort, double seconds,
                       const std::atomic<bool>* stop)
    : effort_(effort),
      seconds_(seconds > 0 ? seconds : 0),
      most_steps_(effort * kStepsPerEffort),
      deadline_(deadline_after(seconds)),
      stop_(stop) {}

bool WorkBudget::spend(int64_t steps) {
  // Once ended, later steps are not added, so used() stays at its value then.
  if (end_ != BudgetEnd::kNone) {
    return false;
  }
  steps_ += steps;
  // The call that reaches the limit is counted in full, yet returns false. Tested first, so effort
  // is the cause reported even if the deadline has passed too.
  if (steps_ >= most_steps_) {
    end_ = BudgetEnd::kEffort;
  } else if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
    end_ = BudgetEnd::kStopped;
  } else if (deadline_ != Clock::time_point::max() &&
             Clock::now() >= deadline_) {
    end_ = BudgetEnd::kTimeLimit;
  }
  return end_ == BudgetEnd::kNone;
}

int64_t WorkBudget::used() const {
  // Rounded up: a single step already counts as effort 1, and none as 0.
  return (steps_ + kStepsPerEffort - 1) / kStepsPerEffort;
}

bool read_effort(const std::string& text, int64_t* effort, std::string* error) {
  uint64_t value = 0;
  // On failure *effort is left untouched and only *error is set.
  if (!read_decimal(text, kMostEffort, &value) || value == 0) {
    *error = "--effort " + text + ": give 1 to " + std::to_string(kMostEffort);
    return false;
  }
  *effort = static_cast<int64_t>(value);
  return true;
}

std::string effort_text(const WorkBudget& budget) {
  return "effort " + std::to_string(budget.used()) + " of " +
         std::to_string(budget.effort());
}

std::string budget_end_text(const WorkBudget& budget) {
  switch (budget.end()) {
    case BudgetEnd::kTimeLimit: {
      // As printf's "%g", in no locale, whatever a Python caller set.
      char limit[32];
      // Six significant digits without trailing zeros: 2.50 reads "2.5".
      const std::to_chars_result written =
          std::to_chars(limit, limit + sizeof limit, budget.seconds(),
                        std::chars_format::general, 6);
      return "after the time limit of " + std::string(limit, written.ptr) +
             " s";
    }
    case BudgetEnd::kStopped:
      return "when stopped";
    case BudgetEnd::kEffort:
    case BudgetEnd::kNone:
      break;
  }
  return "within the effort " + std::to_string(budget.effort());
}

}  // namespace gerador

// What became of a piece of the batch's work: done, stopped because the
// batch stops, or failed, with what failed and why.
#ifndef GERADOR_RESULT_H_
#define GERADOR_RESULT_H_

#include <string>

namespace gerador {

struct Result {
  enum class Kind { kDone, kStopped, kFailed };
  Kind kind = Kind::kDone;
  // For a failure: what failed, in the user's words, and the errno value of
  // its cause, 0 when `what` says it all.
  std::string what;
  int error = 0;

  bool done() const { return kind == Kind::kDone; }
  bool failed() const { return kind == Kind::kFailed; }
};

inline Result done() { return Result(); }
inline Result stopped() { return Result{Result::Kind::kStopped, "", 0}; }
inline Result failed(std::string what, int error) {
  return Result{Result::Kind::kFailed, std::move(what), error};
}

}  // namespace gerador

#endif  // GERADOR_RESULT_H_

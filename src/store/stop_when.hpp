// Stopping a long statement early. While a StopWhen is alive, every statement
// on its connection fails with the engine's "interrupted" once `stop`
// answers true. `stop` is asked every few thousand engine steps on the
// thread running the statement, so it must be cheap and thread-safe (an
// atomic read, a clock reading).
//
// They nest on one thread and connection: an inner one stops statements
// when its own `stop` or any outer one's says so, and its end gives the
// connection back to the outer one.
#pragma once

#include <functional>

#include "store/db.hpp"

namespace qb {

class StopWhen {
 public:
  // `steps`: engine steps between two questions to `stop`.
  StopWhen(Db& db, std::function<bool()> stop, int steps = kDefaultSteps);
  ~StopWhen();
  StopWhen(const StopWhen&) = delete;
  StopWhen& operator=(const StopWhen&) = delete;

 private:
  static constexpr int kDefaultSteps = 4000;  // well under a millisecond
  static int check(void* self);
  Db& db_;
  std::function<bool()> stop_;
  StopWhen* previous_;  // the innermost one on this thread before this one
  StopWhen* outer_;     // the same, when it is on the same connection; else null
  int steps_;
};

}  // namespace qb

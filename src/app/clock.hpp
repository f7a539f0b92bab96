// Clock: the monotonic time source of the unlock throttle, injectable so tests
// drive the schedule without sleeping. Implementations are thread-safe.
#pragma once

#include <chrono>

namespace qb {

class Clock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace qb

// The unlock throttle: after the second wrong password each further failure
// doubles the wait, from one second up to thirty. Callers hold AppState::mutex.
#pragma once

#include <cstdint>
#include <optional>

#include "app/app_error.hpp"
#include "app/app_state.hpp"
#include "app/clock.hpp"

namespace qb {

// Delay after the n-th consecutive failure: 0 for n ≤ 2, then 1000 ms × 2^(n−3), at most 30000.
std::uint64_t throttle_delay_ms(std::uint32_t failures);

// The refusal while a wait applies, or nullopt when an attempt may proceed.
std::optional<AppError> throttle_refusal(const AppState& state, Clock::time_point now);

// Counts one failure; returns the new delay in ms.
std::uint64_t count_failed_attempt(AppState& state, Clock::time_point now);

void reset_throttle(AppState& state);

}  // namespace qb

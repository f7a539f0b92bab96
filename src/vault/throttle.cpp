/*
 * Turns the count of consecutive failures in AppState into a deadline that later attempts are
 * compared with, until a reset clears both.
 */
#include "vault/throttle.hpp"

#include <algorithm>

namespace qb {

std::uint64_t throttle_delay_ms(std::uint32_t failures) {
  if (failures <= 2) return 0;
  // Capping the exponent keeps the shift in range: 7 failures give 1000 << 4 = 16000, and 8 give
  // 32000, cut to 30000.
  std::uint32_t exp = std::min<std::uint32_t>(failures - 3, 6);
  return std::min<std::uint64_t>(1000ull << exp, 30000);
}

std::optional<AppError> throttle_refusal(const AppState& state, Clock::time_point now) {
  if (!state.not_before || now >= *state.not_before) return std::nullopt;
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*state.not_before - now).count();
  return AppError{ErrorKind::WrongPassword, "Too many attempts. Please wait before trying again.",
                  static_cast<std::uint64_t>(wait)};
}

std::uint64_t count_failed_attempt(AppState& state, Clock::time_point now) {
  // Stops at the maximum, since wrapping to 0 would lift the wait.
  if (state.failed_attempts < UINT32_MAX) state.failed_attempts += 1;
  std::uint64_t delay = throttle_delay_ms(state.failed_attempts);
  state.not_before = now + std::chrono::milliseconds(delay);
  return delay;
}

void reset_throttle(AppState& state) {
  state.failed_attempts = 0;
  state.not_before.reset();
}

}  // namespace qb

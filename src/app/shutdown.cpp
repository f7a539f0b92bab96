/*
 * Runs the registered on-close steps in order under one lock.
 */
#include "app/shutdown.hpp"

namespace qb {

void on_main_window_closing(Services& svc) {
  std::lock_guard lock(svc.state.mutex);
  for (const auto& step : svc.hooks.on_close) step(svc);
}

}  // namespace qb

#include "app/shutdown.hpp"

#include "backup/auto_backup.hpp"

namespace qb {

void on_main_window_closing(Services& svc) {
  std::lock_guard lock(svc.state.mutex);
  run_automatic_backup_locked(svc);
}

}  // namespace qb

#include "backup/auto_backup.hpp"

#include "app/text_util.hpp"
#include "store/meta.hpp"

namespace qb {

void run_automatic_backup_locked(Services& svc) {
  if (!svc.state.unlocked() || !svc.state.vault_dir) return;
  auto dir = get_meta(*svc.state.connection, "auto_backup_dir");
  if (!dir.ok() || !dir.value() || trim(*dir.value()).empty()) return;
  // The snapshot and background copy arrive with the backup archive writer.
}

}  // namespace qb

#include "app/registrations.hpp"

namespace qb {

void register_all_commands(Dispatcher& d) {
  register_vault_commands(d);
  register_settings_commands(d);
  register_desktop_commands(d);
  register_backup_commands(d);
}

}  // namespace qb

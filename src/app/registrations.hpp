// Each module's command registration. register_all_commands calls them all.
#pragma once

#include "app/dispatcher.hpp"

namespace qb {

void register_vault_commands(Dispatcher& d);
void register_settings_commands(Dispatcher& d);
void register_desktop_commands(Dispatcher& d);
void register_backup_commands(Dispatcher& d);

}  // namespace qb

// What happens when the main window closes (or --serve is told to stop).
#pragma once

#include "app/dispatcher.hpp"

namespace qb {

// Takes the AppState lock and runs the modules' on-close steps: the
// automatic backup, if the vault is unlocked and a folder is set.
void on_main_window_closing(Services& svc);

}  // namespace qb

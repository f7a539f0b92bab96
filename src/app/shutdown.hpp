// What happens when the main window closes (or --serve is told to stop).
#pragma once

#include "app/dispatcher.hpp"

namespace qb {

// Takes the AppState lock and, if the vault is unlocked and an automatic
// backup folder is set, makes the automatic backup before the window goes.
void on_main_window_closing(Services& svc);

}  // namespace qb

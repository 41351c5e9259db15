#pragma once

// The app module's commands that act on all windows at once: hiding and
// showing the application, its theme, and its dock icon.

#include "commands/answering.h"

namespace pelmora::commands {

// app_hide, app_show, set_app_theme, set_dock_visibility. The hidden-window
// record that app_hide and app_show share lives in these commands.
std::vector<Command> app_window_commands();

} // namespace pelmora::commands

#pragma once

// The standard application menu installed at start, before any window exists:
// it becomes the application menu (drawn as each window's menu bar), its
// Window and Help submenus are registered as the window and help menus, and
// the shell's menu activations are routed to the menus.

#include <expected>
#include <string>

#include "commands/menu/state.h"
#include "platform/shell.h"

namespace pelmora::shell {

std::expected<void, std::string> install_application_menu(
    platform::Shell& shell, commands::menu::MenuState& menus);

} // namespace pelmora::shell

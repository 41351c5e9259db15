/*
 * Routes menu activations to `menus`, then builds the standard menu and hands over its parts; no
 * step here reports a failure.
 */
#include "shell/application_menu.h"

#include "commands/menu/standard_menu.h"

namespace pelmora::shell {

std::expected<void, std::string> install_application_menu(
    platform::Shell& shell, commands::menu::MenuState& menus)
{
    // Captured by reference: `menus` must outlive the handler.
    shell.set_menu_handler([&menus](platform::Window& window, uint64_t key) { menus.activate(window, key); });
    commands::menu::StandardMenu standard = commands::menu::standard_menu();
    menus.replace_app_menu(standard.menu);
    menus.set_windows_menu(standard.window_submenu);
    menus.set_help_menu(standard.help_submenu);
    return {};
}

} // namespace pelmora::shell

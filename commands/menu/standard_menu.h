#pragma once

// The standard application menu: the application menu, File, Edit, View,
// Window and Help, made of predefined items only. Built at start and for
// every `plugin:menu|create_default`.

#include <string_view>

#include "commands/menu/entry.h"

namespace pelmora::commands::menu {

inline constexpr std::string_view window_submenu_id = "__pelmora_window_menu__";
inline constexpr std::string_view help_submenu_id = "__pelmora_help_menu__";

struct StandardMenu {
    EntryRef menu;
    EntryRef window_submenu; // registered as the application's window menu
    EntryRef help_submenu; // registered as the application's help menu
};

StandardMenu standard_menu();

} // namespace pelmora::commands::menu

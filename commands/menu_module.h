#pragma once

// The `menu` module: pages build menus and items, put them into menu bars and
// context menus, and hear of activations through handler channels.

#include <memory>
#include <string_view>

#include "commands/answering.h"
#include "commands/menu/state.h"

namespace pelmora::commands {

inline constexpr std::string_view menu_module_name = "menu";

Module menu_module(std::shared_ptr<menu::MenuState> menus);

} // namespace pelmora::commands

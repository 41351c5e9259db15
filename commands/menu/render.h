#pragma once

// What the window shell is handed to draw a menu: the items of a menu or
// submenu as a tree of plain values. Main thread.

#include <vector>

#include "commands/menu/entry.h"
#include "platform/menu.h"

namespace pelmora::commands::menu {

// Drawn trees stop at this many items, and at max_item_nesting levels, so
// menus that share submenus many times over cannot exhaust memory.
inline constexpr size_t max_drawn_items = 10000;

// The items of `holder` (a Menu or Submenu), in menu order. Icon pixels are
// borrowed from the entries: use the tree before the entries change.
std::vector<platform::MenuNode> render_items(const MenuEntry& holder);

// Gives every submenu node with `key` (one submenu may be shown in many places)
// the system role `role`: the submenus registered as the window and help menus.
void mark_system_menu(std::vector<platform::MenuNode>& nodes, uint64_t key, platform::SystemRole role);

} // namespace pelmora::commands::menu

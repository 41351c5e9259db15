#pragma once

// What a menu node becomes in AppKit: which items report picks to the core,
// which take the system's own action, and whether a new tree can be shown by
// updating the drawn menu in place (so an open menu stays open).

#include "platform/menu.h"

#include <cstdint>
#include <vector>

namespace pelmora::platform::macos {

enum class ItemAction : uint8_t {
    Report, // the pick goes to the core's menu handler
    ServicesMenu, // an item holding the system's Services submenu
    Hide, // -[NSApplication hide:]
    HideOthers, // -[NSApplication hideOtherApplications:]
    ShowAll, // -[NSApplication unhideAllApplications:]
    BringAllToFront, // -[NSApplication arrangeInFront:]
    None, // separators and submenus
};

ItemAction item_action(const MenuNode& node);

// True when `next` has the same items, kinds, roles and nesting as `shown`, so
// that only titles, states, shortcuts and icons need to change.
bool same_shape(const std::vector<MenuNode>& shown, const std::vector<MenuNode>& next);

// The first submenu of the bar is the application menu, which the system
// titles with the application's name whatever its label.
const MenuNode* application_submenu(const std::vector<MenuNode>& bar);

} // namespace pelmora::platform::macos

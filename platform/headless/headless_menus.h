#pragma once

// What the headless shell keeps of the menus it is given: copies of the trees
// whose borrowed icon pixels are dropped (their sizes are kept), and the way
// tests find an item by the labels on its path.

#include "platform/menu.h"
#include "platform/types.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::platform::headless {

// A menu tree as handed over, safe to keep: icon pixels are no longer
// pointed to, only their width and height remain.
std::vector<MenuNode> kept_menu(const std::vector<MenuNode>& items);

// The item reached by following `labels` from `items` down through submenus,
// or null.
const MenuNode* find_menu_node(
    const std::vector<MenuNode>& items, std::initializer_list<std::string_view> labels);

struct ShownPopup {
    std::vector<MenuNode> items;
    std::optional<LogicalPosition> at;
};

struct ShownAbout {
    AboutPanel panel; // icon pixels dropped, as above
    std::string parent_label; // empty when shown without a parent
};

} // namespace pelmora::platform::headless

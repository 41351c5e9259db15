#include "platform/gtk/linux_menu.h"

namespace pelmora::platform::gtk {

namespace {

bool has_counterpart(const MenuNode& node)
{
    switch (node.role) {
    case SystemRole::Services:
    case SystemRole::HideOthers:
    case SystemRole::ShowAll:
        return false;
    default:
        return true;
    }
}

bool is_separator(const MenuNode& node)
{
    return node.type == MenuNode::Type::Separator;
}

} // namespace

std::vector<MenuNode> linux_menu(const std::vector<MenuNode>& items)
{
    std::vector<MenuNode> drawn;
    drawn.reserve(items.size());
    bool gap = false; // an item was left out since the last node drawn
    for (const MenuNode& node : items) {
        if (!has_counterpart(node)) {
            gap = true;
            continue;
        }
        // A separator stays where the menu's author put it, unless leaving an
        // item out made it the first one or the second of a pair.
        if (is_separator(node) && gap && (drawn.empty() || is_separator(drawn.back())))
            continue;
        drawn.push_back(node);
        gap = false;
        if (node.type == MenuNode::Type::Submenu)
            drawn.back().children = linux_menu(node.children);
    }
    if (gap && !drawn.empty() && is_separator(drawn.back()))
        drawn.pop_back();
    return drawn;
}

} // namespace pelmora::platform::gtk

/*
 * Decides, without touching AppKit, how menu nodes are to be drawn: the action an item takes,
 * whether two trees match closely enough for an update in place, and which node is the application
 * menu.
 */
#include "platform/macos/menu_plan.h"

namespace pelmora::platform::macos {

ItemAction item_action(const MenuNode& node)
{
    // The type is tested before the role, so a submenu with a role such as WindowsMenu still gets
    // None.
    if (node.type == MenuNode::Type::Separator || node.type == MenuNode::Type::Submenu)
        return ItemAction::None;
    switch (node.role) {
    case SystemRole::Services:
        return ItemAction::ServicesMenu;
    case SystemRole::Hide:
        return ItemAction::Hide;
    case SystemRole::HideOthers:
        return ItemAction::HideOthers;
    case SystemRole::ShowAll:
        return ItemAction::ShowAll;
    case SystemRole::BringAllToFront:
        return ItemAction::BringAllToFront;
    case SystemRole::None:
    case SystemRole::WindowsMenu:
    case SystemRole::HelpMenu:
        break;
    }
    return ItemAction::Report;
}

// Compares by position, so reordered items count as a new shape. Labels are not compared.
bool same_shape(const std::vector<MenuNode>& shown, const std::vector<MenuNode>& next)
{
    if (shown.size() != next.size())
        return false;
    for (size_t i = 0; i < shown.size(); ++i) {
        const MenuNode& a = shown[i];
        const MenuNode& b = next[i];
        if (a.type != b.type || a.key != b.key || a.role != b.role)
            return false;
        if (!same_shape(a.children, b.children))
            return false;
    }
    return true;
}

// The pointer refers into `bar` and lasts only as long as that vector is left unchanged.
const MenuNode* application_submenu(const std::vector<MenuNode>& bar)
{
    for (const MenuNode& node : bar)
        if (node.type == MenuNode::Type::Submenu)
            return &node;
    return nullptr;
}

} // namespace pelmora::platform::macos

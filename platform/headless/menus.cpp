/*
 * Copies and searches menu trees, and keeps the on/off state of drawn check items by key. Mirrored
 * states and clicks both go through set_active(), which calls the activation handler on a change
 * unless mirror() has blocked it.
 */
#include "platform/headless/menus.h"

namespace pelmora::platform::headless {

std::vector<MenuNode> kept_menu(const std::vector<MenuNode>& items)
{
    std::vector<MenuNode> kept = items;
    for (MenuNode& node : kept) {
        node.icon_pixels.rgba = nullptr;
        node.children = kept_menu(node.children);
    }
    return kept;
}

const MenuNode* find_menu_node(
    const std::vector<MenuNode>& items, std::initializer_list<std::string_view> labels)
{
    const std::vector<MenuNode>* level = &items;
    const MenuNode* found = nullptr;
    for (std::string_view label : labels) {
        found = nullptr;
        for (const MenuNode& node : *level) {
            if (node.label == label) {
                found = &node;
                break;
            }
        }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

DrawnChecks::DrawnChecks(std::function<void(uint64_t key)> activated)
    : activated_(std::move(activated))
{
}

void DrawnChecks::mirror(const std::vector<MenuNode>& items)
{
    // The recursion lives in mirror_level() so that the block spans the whole tree. Were mirror()
    // to call itself, the first submenu's end would unblock the handler for the items after it.
    handler_blocked_ = true;
    mirror_level(items);
    handler_blocked_ = false;
}

void DrawnChecks::mirror_level(const std::vector<MenuNode>& items)
{
    for (const MenuNode& node : items) {
        if (node.type == MenuNode::Type::Check)
            set_active(node.key, node.checked);
        mirror_level(node.children);
    }
}

bool DrawnChecks::click(uint64_t key)
{
    auto found = active_.find(key);
    if (found == active_.end())
        return false;
    // For an unchecked key 7 this stores true, then calls `activated_(7)`.
    set_active(key, !found->second);
    return true;
}

std::optional<bool> DrawnChecks::state(uint64_t key) const
{
    auto found = active_.find(key);
    return found == active_.end() ? std::nullopt : std::optional<bool>(found->second);
}

// A new item starts unchecked, so one created checked changes too.
void DrawnChecks::set_active(uint64_t key, bool active)
{
    auto [entry, added] = active_.try_emplace(key, false);
    if (entry->second == active)
        return;
    // Stored before the handler runs, so a handler that asks state() or mirrors the menu again
    // meets the new value.
    entry->second = active;
    if (!handler_blocked_ && activated_)
        activated_(key);
}

} // namespace pelmora::platform::headless

/*
 * Copies menu trees so that they outlive the pixels they borrowed, and searches such a tree by
 * labels, one submenu level per label.
 */
#include "platform/headless/headless_menus.h"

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
    // {"File", "Open"} finds "File" in `items`, then "Open" among its children. Of equal labels
    // the first wins; no labels give null.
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

} // namespace pelmora::platform::headless

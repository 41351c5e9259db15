/*
 * Converts a tree of menu entries into the nodes that the platform layer draws. Two limits hold
 * the result down: the depth passed along the recursion, and one item budget shared by reference
 * across the whole tree. Giving a submenu a system role is a separate pass over nodes already
 * built.
 */
#include "commands/menu/render.h"

#include "commands/menu/items.h"

namespace pelmora::commands::menu {

namespace {

struct Budget {
    size_t items_left { max_drawn_items };
};

void set_icon(platform::MenuNode& node, const std::optional<EntryIcon>& icon)
{
    if (!icon)
        return;
    if (const auto* native = std::get_if<NativeIcon>(&*icon)) {
        node.icon_name = std::string(freedesktop_icon_name(*native));
        node.native_icon = std::string(native_icon_name(*native));
    } else if (const auto& pixels = std::get<std::shared_ptr<const RgbaImage>>(*icon))
        node.icon_pixels = pixels->view();
}

std::vector<platform::MenuNode> render(const MenuEntry& holder, size_t depth, Budget& budget);

platform::SystemRole system_role(PredefinedItem item)
{
    switch (item) {
    case PredefinedItem::Services:
        return platform::SystemRole::Services;
    case PredefinedItem::Hide:
        return platform::SystemRole::Hide;
    case PredefinedItem::HideOthers:
        return platform::SystemRole::HideOthers;
    case PredefinedItem::ShowAll:
        return platform::SystemRole::ShowAll;
    case PredefinedItem::BringAllToFront:
        return platform::SystemRole::BringAllToFront;
    default:
        return platform::SystemRole::None;
    }
}

platform::MenuNode render_entry(const MenuEntry& entry, size_t depth, Budget& budget)
{
    platform::MenuNode node;
    node.key = entry.key;
    node.label = entry.text;
    node.enabled = entry.enabled;
    if (entry.accelerator)
        node.shortcut = key_chord(*entry.accelerator);
    switch (entry.kind) {
    case MenuEntryKind::Submenu:
    case MenuEntryKind::Menu:
        node.type = platform::MenuNode::Type::Submenu;
        set_icon(node, entry.icon);
        // A shortcut may have been set above, before the kind was looked at; submenus must not
        // keep it.
        node.shortcut.reset();
        // A submenu at the depth limit is still drawn, but without children.
        if (depth < max_item_nesting)
            node.children = render(entry, depth + 1, budget);
        break;
    case MenuEntryKind::Check:
        node.type = platform::MenuNode::Type::Check;
        node.checked = entry.checked;
        break;
    case MenuEntryKind::Icon:
        set_icon(node, entry.icon);
        break;
    case MenuEntryKind::Predefined:
        if (entry.predefined == PredefinedItem::Separator)
            node.type = platform::MenuNode::Type::Separator;
        else if (entry.predefined)
            node.role = system_role(*entry.predefined);
        break;
    case MenuEntryKind::MenuItem:
        break;
    }
    return node;
}

std::vector<platform::MenuNode> render(const MenuEntry& holder, size_t depth, Budget& budget)
{
    std::vector<platform::MenuNode> nodes;
    for (const auto& item : holder.items) {
        if (budget.items_left == 0)
            break;
        // Spent before descending, so a submenu pays for itself first and its contents come before
        // later siblings. With 3 left, a submenu of five items uses one, two of its items use the
        // rest, and the next sibling is left out.
        --budget.items_left;
        nodes.push_back(render_entry(*item, depth, budget));
    }
    return nodes;
}

} // namespace

std::vector<platform::MenuNode> render_items(const MenuEntry& holder)
{
    Budget budget;
    return render(holder, 1, budget);
}

void mark_system_menu(std::vector<platform::MenuNode>& nodes, uint64_t key, platform::SystemRole role)
{
    for (auto& node : nodes) {
        if (node.type != platform::MenuNode::Type::Submenu)
            continue;
        if (node.key == key)
            node.role = role;
        // The search goes on after a match, so another submenu with the same key, nested or not,
        // gets the role too.
        mark_system_menu(node.children, key, role);
    }
}

} // namespace pelmora::commands::menu

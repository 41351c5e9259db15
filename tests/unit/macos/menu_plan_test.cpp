#include "platform/macos/menu_plan.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

MenuNode item(uint64_t key, SystemRole role = SystemRole::None)
{
    MenuNode node;
    node.key = key;
    node.label = "item";
    node.role = role;
    return node;
}

MenuNode submenu(uint64_t key, std::vector<MenuNode> children, SystemRole role = SystemRole::None)
{
    MenuNode node;
    node.type = MenuNode::Type::Submenu;
    node.key = key;
    node.label = "sub";
    node.children = std::move(children);
    node.role = role;
    return node;
}

TEST(MenuPlan, SystemRolesTakeTheSystemsActionAndOthersReport)
{
    MenuNode separator;
    separator.type = MenuNode::Type::Separator;
    MenuNode check = item(9);
    check.type = MenuNode::Type::Check;
    const std::vector<std::pair<MenuNode, ItemAction>> cases {
        { item(1), ItemAction::Report },
        { check, ItemAction::Report },
        { item(2, SystemRole::Services), ItemAction::ServicesMenu },
        { item(3, SystemRole::Hide), ItemAction::Hide },
        { item(4, SystemRole::HideOthers), ItemAction::HideOthers },
        { item(5, SystemRole::ShowAll), ItemAction::ShowAll },
        { item(6, SystemRole::BringAllToFront), ItemAction::BringAllToFront },
        { separator, ItemAction::None },
        { submenu(7, {}, SystemRole::WindowsMenu), ItemAction::None },
    };
    for (const auto& [node, action] : cases)
        EXPECT_EQ(item_action(node), action) << node.key;
}

TEST(MenuPlan, OnlyLabelsStatesAndShortcutsMayChangeInPlace)
{
    const std::vector<MenuNode> shown { submenu(1, { item(2), item(3) }) };
    auto relabelled = shown;
    relabelled[0].children[0].label = "other";
    relabelled[0].children[1].enabled = false;
    relabelled[0].children[1].shortcut = KeyChord { .command = true, .key = "k" };
    EXPECT_TRUE(same_shape(shown, relabelled));

    auto longer = shown;
    longer[0].children.push_back(item(4));
    auto rekeyed = shown;
    rekeyed[0].children[1].key = 8;
    auto retyped = shown;
    retyped[0].children[1].type = MenuNode::Type::Check;
    auto registered = shown;
    registered[0].role = SystemRole::HelpMenu;
    for (const auto* next : { &longer, &rekeyed, &retyped, &registered })
        EXPECT_FALSE(same_shape(shown, *next));
}

TEST(MenuPlan, TheFirstSubmenuIsTheApplicationMenu)
{
    const std::vector<MenuNode> bar { item(1), submenu(2, {}), submenu(3, {}) };
    ASSERT_NE(application_submenu(bar), nullptr);
    EXPECT_EQ(application_submenu(bar)->key, 2u);
    EXPECT_EQ(application_submenu({ item(1) }), nullptr);
}

} // namespace
} // namespace pelmora::platform::macos

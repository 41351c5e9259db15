#include "platform/macos/menu_bar.h"

#include "platform/macos/images.h"
#include "platform/macos/key_equivalent.h"
#include "platform/macos/menu_plan.h"
#include "platform/macos/strings.h"

@interface PelmoraMenuTarget : NSObject
- (instancetype)initWithPick:(pelmora::platform::macos::MenuPick)pick;
- (void)picked:(NSMenuItem*)sender;
@end

@implementation PelmoraMenuTarget {
    pelmora::platform::macos::MenuPick _pick;
}
- (instancetype)initWithPick:(pelmora::platform::macos::MenuPick)pick
{
    if ((self = [super init]))
        _pick = std::move(pick);
    return self;
}
- (void)picked:(NSMenuItem*)sender
{
    if (_pick)
        _pick(static_cast<uint64_t>(sender.tag));
}
@end

namespace pelmora::platform::macos {

namespace {

NSEventModifierFlags modifier_flags(const KeyEquivalent& equivalent)
{
    NSEventModifierFlags flags = 0;
    if (equivalent.shift)
        flags |= NSEventModifierFlagShift;
    if (equivalent.control)
        flags |= NSEventModifierFlagControl;
    if (equivalent.option)
        flags |= NSEventModifierFlagOption;
    if (equivalent.command)
        flags |= NSEventModifierFlagCommand;
    return flags;
}

// What may change in place: title, state, shortcut, icon.
void apply_looks(NSMenuItem* item, const MenuNode& node)
{
    item.title = ns_string(node.label);
    item.enabled = node.enabled;
    if (node.type == MenuNode::Type::Check)
        item.state = node.checked ? NSControlStateValueOn : NSControlStateValueOff;
    auto equivalent = node.shortcut ? key_equivalent(*node.shortcut) : std::nullopt;
    if (equivalent) {
        item.keyEquivalent = ns_string(equivalent->key);
        item.keyEquivalentModifierMask = modifier_flags(*equivalent);
    } else {
        item.keyEquivalent = @"";
        item.keyEquivalentModifierMask = 0;
    }
    item.image = menu_icon(node.native_icon, node.icon_pixels);
}

SEL system_action(ItemAction action)
{
    switch (action) {
    case ItemAction::Hide:
        return @selector(hide:);
    case ItemAction::HideOthers:
        return @selector(hideOtherApplications:);
    case ItemAction::ShowAll:
        return @selector(unhideAllApplications:);
    case ItemAction::BringAllToFront:
        return @selector(arrangeInFront:);
    default:
        return nullptr;
    }
}

NSMenuItem* build_item(const MenuNode& node, PelmoraMenuTarget* target)
{
    if (node.type == MenuNode::Type::Separator)
        return static_cast<NSMenuItem*>([NSMenuItem separatorItem]);
    NSMenuItem* item = [[NSMenuItem alloc] initWithTitle:@"" action:nil keyEquivalent:@""];
    item.tag = static_cast<NSInteger>(node.key);
    apply_looks(item, node);
    ItemAction action = item_action(node);
    if (node.type == MenuNode::Type::Submenu) {
        NSMenu* submenu = build_menu(node.children, item.title, target);
        item.submenu = submenu;
        if (node.role == SystemRole::WindowsMenu)
            NSApp.windowsMenu = submenu;
        else if (node.role == SystemRole::HelpMenu)
            NSApp.helpMenu = submenu;
    } else if (action == ItemAction::ServicesMenu) {
        NSMenu* services = [[NSMenu alloc] initWithTitle:item.title];
        item.submenu = services;
        NSApp.servicesMenu = services;
    } else if (SEL selector = system_action(action)) {
        item.action = selector;
        item.target = NSApp;
    } else {
        item.action = @selector(picked:);
        item.target = target;
    }
    return item;
}

// By tag, not by index: AppKit adds items of its own to some menus (the Help
// menu's search field, the Window menu's tiling items).
void update_menu(NSMenu* menu, const std::vector<MenuNode>& nodes)
{
    for (const MenuNode& node : nodes) {
        if (node.type == MenuNode::Type::Separator)
            continue;
        NSMenuItem* item = static_cast<NSMenuItem*>([menu itemWithTag:static_cast<NSInteger>(node.key)]);
        if (!item)
            continue;
        apply_looks(item, node);
        if (node.type == MenuNode::Type::Submenu && item.submenu) {
            item.submenu.title = item.title;
            update_menu(item.submenu, node.children);
        }
    }
}

// A copy that keeps no borrowed pixels: only shapes and keys are compared later.
std::vector<MenuNode> shape_of(const std::vector<MenuNode>& nodes)
{
    std::vector<MenuNode> out;
    out.reserve(nodes.size());
    for (const MenuNode& node : nodes) {
        MenuNode copy;
        copy.type = node.type;
        copy.key = node.key;
        copy.role = node.role;
        copy.children = shape_of(node.children);
        out.push_back(std::move(copy));
    }
    return out;
}

} // namespace

NSMenu* build_menu(const std::vector<MenuNode>& items, NSString* title, PelmoraMenuTarget* target)
{
    NSMenu* menu = [[NSMenu alloc] initWithTitle:title];
    // Every item is shown as the tree says, never greyed out by the system.
    menu.autoenablesItems = NO;
    for (const MenuNode& node : items)
        [menu addItem:build_item(node, target)];
    return menu;
}

PelmoraMenuTarget* menu_target(MenuPick on_pick)
{
    return [[PelmoraMenuTarget alloc] initWithPick:std::move(on_pick)];
}

MenuBarView::MenuBarView(MenuPick on_pick)
    : target_(menu_target(std::move(on_pick)))
{
}

void MenuBarView::show(const MenuBar& bar)
{
    static const std::vector<MenuNode> none;
    const std::vector<MenuNode>& items = bar ? *bar : none;
    if (shown_ && same_shape(*shown_, items) && NSApp.mainMenu) {
        update_menu(NSApp.mainMenu, items);
        return;
    }
    install(items);
}

void MenuBarView::install(const std::vector<MenuNode>& bar)
{
    NSApp.mainMenu = build_menu(bar, @"", target_);
    shown_ = shape_of(bar);
}

} // namespace pelmora::platform::macos

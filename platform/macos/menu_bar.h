#pragma once

// Objective-C++ only. Menu trees drawn as NSMenus: the application's main menu
// (the system's menu bar) and context menus.

#import <AppKit/AppKit.h>

#include "platform/menu.h"

#include <functional>
#include <optional>
#include <vector>

@class PelmoraMenuTarget;

namespace pelmora::platform::macos {

using MenuPick = std::function<void(uint64_t key)>;

// Builds an NSMenu of `items`, whose reporting items call `on_pick`; system
// items (Services, Hide, ...) carry the system's own actions.
NSMenu* build_menu(const std::vector<MenuNode>& items, NSString* title, PelmoraMenuTarget* target);
PelmoraMenuTarget* menu_target(MenuPick on_pick);

class MenuBarView {
public:
    explicit MenuBarView(MenuPick on_pick);

    // Makes `bar` the application's menu bar. When its shape is the one shown,
    // the drawn items change in place, so a menu the user has open stays open.
    void show(const MenuBar& bar);

private:
    void install(const std::vector<MenuNode>& bar);

    PelmoraMenuTarget* target_;
    std::optional<std::vector<MenuNode>> shown_; // shapes and keys only, icons dropped
};

} // namespace pelmora::platform::macos

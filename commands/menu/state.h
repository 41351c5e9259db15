#pragma once

// The menus in use: the application menu, each window's own menu, the
// submenus registered as the window and help menus, the context menus shown,
// and the handlers that hear of activations. It hands each window its menu
// bar and carries out what the user picks.
//
// Main thread, except the handler table, which any thread may add to.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/channel.h"
#include "bridge/services.h"
#include "commands/menu/entry.h"
#include "platform/shell.h"

namespace pelmora::commands::menu {

class MenuState {
public:
    // `quit` ends the application at once, without close requests.
    MenuState(const bridge::Services& services, std::function<void()> quit);

    MenuState(const MenuState&) = delete;
    MenuState& operator=(const MenuState&) = delete;

    // --- Any thread ---
    // From now on activations of items with `menu_id` are sent to the channel;
    // a handler registered before for that id is let go.
    // The registration lasts as long as `entry`.
    void set_handler(MenuEntry& entry, bridge::ChannelId channel, std::string webview_label);
    bool has_handler(const std::string& menu_id) const;

    // --- Main thread ---
    EntryRef app_menu() const { return app_menu_; }
    // Both answer the menu they replace, or null.
    EntryRef replace_app_menu(EntryRef menu);
    EntryRef replace_window_menu(const std::string& window_label, EntryRef menu);
    EntryRef window_menu(std::string_view window_label) const;
    // The submenus registered as the application's window and help menus.
    // They are marked as such in the drawn menus, for systems that add to them
    // (Linux desktops add nothing), so a change is shown at once.
    void set_windows_menu(EntryRef submenu)
    {
        windows_menu_ = std::move(submenu);
        show_menus();
    }
    void set_help_menu(EntryRef submenu)
    {
        help_menu_ = std::move(submenu);
        show_menus();
    }
    EntryRef windows_menu() const { return windows_menu_; }
    EntryRef help_menu() const { return help_menu_; }

    // Hands every open window its menu bar again: its own menu, else the
    // application menu. Called after any change to a menu or item.
    void show_menus();
    void show_menu_of(platform::Window& window);
    void window_destroyed(std::string_view window_label);

    // `holder` (a Menu or Submenu) as a context menu over `window`.
    void popup(platform::Window& window, EntryRef holder, std::optional<platform::LogicalPosition> at);

    // The user picked the item `key` in `window`'s menu bar or context menu:
    // a predefined item does its standard action and reports nothing; a check
    // item changes its mark; every other item's menu id goes to its handler.
    void activate(platform::Window& window, uint64_t key);

private:
    EntryRef shown_in(std::string_view window_label) const;
    void send_to_handler(const std::string& menu_id);
    void carry_out(const MenuEntry& entry, platform::Window& window);

    const bridge::Services& services_;
    std::function<void()> quit_;
    EntryRef app_menu_;
    std::map<std::string, EntryRef, std::less<>> window_menus_;
    std::map<std::string, EntryRef, std::less<>> popups_; // the last one per window
    EntryRef windows_menu_;
    EntryRef help_menu_;

    // Shared with the entries' registrations, which may outlive this state.
    struct HandlerTable {
        std::mutex mutex;
        std::unordered_map<std::string, std::shared_ptr<bridge::Channel>> channels;
    };
    class Registration;
    std::shared_ptr<HandlerTable> handlers_ = std::make_shared<HandlerTable>();
};

} // namespace pelmora::commands::menu

#pragma once

// Native menus as the window shell shows them: a tree of plain values that the
// core hands over whole (a window's menu bar, a context menu), and what the
// shell reports back when the user picks an item. The core keeps the menus
// themselves; a backend only draws what it is given and keeps an open menu open
// when only labels, states, shortcuts or icons change.

#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::platform {

// A keyboard shortcut. `command` is the Command-family modifier of the
// portable shortcut; each backend places it (Ctrl on Linux).
struct KeyChord {
    bool shift { false };
    bool control { false };
    bool alt { false };
    bool super { false };
    bool command { false };
    std::string key; // X keysym name: "c", "F11", "Return", "KP_5"
    bool operator==(const KeyChord&) const = default;
};

// What the system itself does with an item or submenu, where it has a standard
// one. A backend that shows it as the system's own (a Mac's Services submenu,
// Hide, the registered Window menu) takes the action from the system and
// reports no pick for it; any other backend treats it as an ordinary node.
enum class SystemRole : uint8_t {
    None,
    Services,
    Hide,
    HideOthers,
    ShowAll,
    BringAllToFront,
    WindowsMenu, // a submenu: the system lists the open windows in it
    HelpMenu, // a submenu: the system adds its help search to it
};

struct MenuNode {
    enum class Type : uint8_t { Item, Check, Submenu, Separator };
    Type type { Type::Item };
    // Names the item across updates and in activations. An item shown in two
    // places has the same key in both.
    uint64_t key { 0 };
    std::string label; // as displayed, without mnemonic marks
    bool enabled { true };
    bool checked { false }; // Check only
    std::optional<KeyChord> shortcut;
    std::string icon_name; // a freedesktop icon name; empty for none
    // The same icon by the name the core gives it ("Add", "Folder"): systems
    // whose images carry these names (a Mac's) show their own. Empty for none.
    std::string native_icon;
    ImageView icon_pixels; // used when `icon_name` is empty; borrowed for the call
    std::vector<MenuNode> children; // Submenu only
    SystemRole role { SystemRole::None };
};

// Null: no menu bar at all.
using MenuBar = std::optional<std::vector<MenuNode>>;

// What an editing item does in the focused element of a window's page.
enum class EditingCommand : uint8_t { Undo, Redo, Cut, Copy, Paste, SelectAll };

// What the system's About panel shows; absent fields are left out.
struct AboutPanel {
    std::string name;
    std::optional<std::string> version;
    std::optional<std::string> short_version; // the build version
    std::optional<std::string> copyright;
    std::optional<std::string> comments; // a line about the application, under its name
    std::optional<std::string> credits;
    ImageView icon; // borrowed for the call
};

} // namespace pelmora::platform

#pragma once

// Predefined menu items: their names as pages write them, the About record, and the
// standard label and shortcut of each.

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "commands/shapes_image.h"

namespace pelmora::commands::menu {

enum class PredefinedItem {
    Separator,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Minimize,
    Maximize,
    Fullscreen,
    Hide,
    HideOthers,
    ShowAll,
    CloseWindow,
    Quit,
    Services,
    BringAllToFront,
    About,
};
inline constexpr std::array<std::string_view, 18> predefined_item_names { "Separator", "Copy", "Cut", "Paste",
    "SelectAll", "Undo", "Redo", "Minimize", "Maximize", "Fullscreen", "Hide", "HideOthers", "ShowAll",
    "CloseWindow", "Quit", "Services", "BringAllToFront", "About" };

// What the About panel may show; every key optional.
struct AboutRecord {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> short_version;
    std::optional<std::vector<std::string>> authors;
    std::optional<std::string> comments;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> website;
    std::optional<std::string> website_label;
    std::optional<std::string> credits;
    std::optional<ImageArg> icon;
    bool operator==(const AboutRecord&) const = default;
};

// A predefined item as written: "Copy" (or {"Copy": null}), and {"About": record or null}.
struct PredefinedChoice {
    PredefinedItem item { PredefinedItem::Separator };
    std::optional<AboutRecord> about; // About only; null means the standard panel with no options
    bool operator==(const PredefinedChoice&) const = default;
};

// The standard label, with its mnemonic marks ("&Copy", "Cu&t"); the application name
// is put into the About, Hide and Quit labels, which are then trimmed. The Separator
// has the empty label.
std::string predefined_label(PredefinedItem, std::string_view app_name);

// The standard shortcut as accelerator text ("CmdOrCtrl+C"); empty when there is none.
std::string_view predefined_shortcut(PredefinedItem);

// The shortcut a Linux desktop shows and answers: the standard one with Command
// as Ctrl, except for Fullscreen, whose Control+Command+F would fold into Ctrl+F,
// the find key of the hosted pages; desktops use F11 for full screen.
std::string_view linux_predefined_shortcut(PredefinedItem);

} // namespace pelmora::commands::menu

namespace pelmora::json {

template<> struct Read<commands::menu::AboutRecord> {
    static std::expected<commands::menu::AboutRecord, std::string> from(const Value&);
};
template<> struct Read<commands::menu::PredefinedChoice> {
    static std::expected<commands::menu::PredefinedChoice, std::string> from(const Value&);
};

} // namespace pelmora::json

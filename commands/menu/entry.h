#pragma once

// Menus and menu items as the core keeps them: one resource type for all six
// kinds, held in resource tables by the pages that made them and shared by
// every menu they are put into. Kind, menu id and key never change; the rest
// belongs to the main thread once the entry has been handed there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/resource_tables.h"
#include "commands/menu/accelerator.h"
#include "commands/menu/items_icons.h"
#include "commands/menu/items_kind.h"
#include "commands/menu/items_predefined.h"
#include "commands/shapes_image.h"

namespace pelmora::commands::menu {

// An icon put to use: a native icon, or pixels that have passed the image checks.
using EntryIcon = std::variant<NativeIcon, std::shared_ptr<const RgbaImage>>;

// What an About item opens the panel with; the record's own icon is resolved
// into `icon`.
struct AboutDetails {
    std::optional<AboutRecord> record; // null: the panel with no options
    std::shared_ptr<const RgbaImage> icon;
};

// The next value of the process-wide counter behind generated menu ids; starts
// at 1. Every entry takes one, named or not, so generated ids are unique but
// not consecutive.
uint64_t next_menu_counter();

// Held by an entry while the handler registered for its menu id is its own:
// letting it go unregisters that handler, unless an entry made later has
// registered another for the same id.
struct HandlerRegistration {
    virtual ~HandlerRegistration() = default;
};

struct MenuEntry final : bridge::Resource {
    // Takes the next counter value as its key and, when `id` is absent, as its
    // menu id in decimal.
    MenuEntry(MenuEntryKind kind, std::optional<std::string> id);

    const MenuEntryKind kind;
    const uint64_t key;
    const std::string id;

    std::string text; // as displayed: mnemonic marks already taken out
    bool enabled { true };
    bool checked { false }; // Check
    std::optional<Accelerator> accelerator; // MenuItem, Check, Icon, Predefined
    std::optional<EntryIcon> icon; // Submenu, Icon
    std::optional<PredefinedItem> predefined; // Predefined
    std::optional<AboutDetails> about; // Predefined About
    std::vector<std::shared_ptr<MenuEntry>> items; // Menu, Submenu
    std::unique_ptr<HandlerRegistration> handler_registration;

    bool holds_items() const { return kind == MenuEntryKind::Menu || kind == MenuEntryKind::Submenu; }
};

using EntryRef = std::shared_ptr<MenuEntry>;

// The entry with `key` in the tree under `root` (the root included), or null.
// Main thread.
EntryRef find_by_key(const EntryRef& root, uint64_t key);

// Whether `target` is `root` or lies anywhere under it. Main thread.
bool reaches(const EntryRef& root, const MenuEntry& target);

} // namespace pelmora::commands::menu

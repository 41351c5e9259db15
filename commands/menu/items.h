#pragma once

// Item descriptions (`ItemDescription`): the elements of `items` in the menu
// commands, and the options of `plugin:menu|new`.
//
// A description is an existing item [rid, kind], or an object taken as the first
// shape whose required keys it has (a null value counts as absent):
//   `item`               -> predefined item
//   `text` + `checked`   -> check item
//   `text` + `items`     -> submenu
//   `text` + `icon`      -> icon item
//   `text`               -> plain item
// Once the shape is chosen, its fields are read strictly and their messages are
// reported; other keys are ignored. Anything else matches no shape.
//
// Labels are kept as written; `strip_mnemonics` gives the text to display.
// Accelerators are kept as text so that an invalid one fails as the menu error
// it is when the item is built (see `check_accelerators` to refuse early).
// Handlers are kept as the raw JSON value, for the channel reader.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_reader.h"
#include "commands/menu/items_icons.h"
#include "commands/menu/items_kind.h"
#include "commands/menu/items_predefined.h"

namespace pelmora::commands::menu {

struct ItemDescription;

struct ExistingItem {
    uint32_t rid { 0 };
    MenuEntryKind kind { MenuEntryKind::MenuItem };
    bool operator==(const ExistingItem&) const = default;
};

struct PredefinedDescription {
    PredefinedChoice item;
    std::optional<std::string> text;
    bool operator==(const PredefinedDescription&) const = default;
};

struct CheckDescription {
    std::string text;
    bool checked { false };
    std::optional<std::string> id;
    bool enabled { true };
    std::optional<std::string> accelerator;
    std::optional<json::Value> handler;
    bool operator==(const CheckDescription&) const = default;
};

struct SubmenuDescription {
    std::string text;
    std::vector<ItemDescription> items;
    std::optional<std::string> id;
    bool enabled { true };
    std::optional<MenuIcon> icon;
    bool operator==(const SubmenuDescription&) const;
};

struct IconDescription {
    std::string text;
    MenuIcon icon;
    std::optional<std::string> id;
    bool enabled { true };
    std::optional<std::string> accelerator;
    std::optional<json::Value> handler;
    bool operator==(const IconDescription&) const = default;
};

struct PlainDescription {
    std::string text;
    std::optional<std::string> id;
    bool enabled { true };
    std::optional<std::string> accelerator;
    std::optional<json::Value> handler;
    bool operator==(const PlainDescription&) const = default;
};

struct ItemDescription {
    std::variant<ExistingItem, PredefinedDescription, CheckDescription, SubmenuDescription, IconDescription,
        PlainDescription>
        shape;
    // Out of line, with SubmenuDescription's: clang 16 crashes on this
    // recursive comparison when it is defaulted in the class.
    bool operator==(const ItemDescription&) const;
};

// Options of `plugin:menu|new`; which of them count depends on the kind created.
struct NewItemOptions {
    std::optional<std::string> id;
    std::optional<std::string> text;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<std::string> accelerator;
    std::optional<PredefinedChoice> item;
    std::optional<MenuIcon> icon;
    std::optional<std::vector<ItemDescription>> items;
    bool operator==(const NewItemOptions&) const = default;
};

// Submenus nested deeper than this are refused, so a hostile page cannot exhaust the
// reader's stack.
inline constexpr size_t max_item_nesting = 64;

// The label to display: each single "&" removed, "&&" written as one "&".
std::string strip_mnemonics(std::string_view text);

// Runs `check` on each description, the items of submenus included, in order,
// and answers the first failure.
using DescriptionCheck = std::function<std::expected<void, std::string>(const ItemDescription&)>;
std::expected<void, std::string> check_each(std::span<const ItemDescription>, const DescriptionCheck& check);

// The first invalid accelerator among the descriptions (submenus included), as its
// "menu error: ..." message; nothing when all are valid.
std::expected<void, std::string> check_accelerators(std::span<const ItemDescription>);

} // namespace pelmora::commands::menu

namespace pelmora::json {

template<> struct Read<commands::menu::ItemDescription> {
    static std::expected<commands::menu::ItemDescription, std::string> from(const Value&);
};
template<> struct Read<commands::menu::NewItemOptions> {
    static std::expected<commands::menu::NewItemOptions, std::string> from(const Value&);
};

} // namespace pelmora::json

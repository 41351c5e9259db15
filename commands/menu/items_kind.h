#pragma once

// The six kinds of menu resources (`MenuEntryKind`) and the arrays by which menu
// commands hand resources back to pages.

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_fwd.h"

namespace pelmora::commands::menu {

enum class MenuEntryKind { Menu, MenuItem, Predefined, Submenu, Check, Icon };
inline constexpr std::array<std::string_view, 6> menu_entry_kind_names { "Menu", "MenuItem", "Predefined",
    "Submenu", "Check", "Icon" };

std::string_view kind_name(MenuEntryKind);

// [rid, menu id, kind], as `items`, `get` and `remove_at` answer.
json::Value item_reference(uint32_t rid, std::string_view menu_id, MenuEntryKind);
// [rid, menu id], as the creating commands answer.
json::Value created_reference(uint32_t rid, std::string_view menu_id);

} // namespace pelmora::commands::menu

namespace pelmora::json {

// The kind by its exact name.
template<> struct Read<commands::menu::MenuEntryKind> {
    static std::expected<commands::menu::MenuEntryKind, std::string> from(const Value&);
};

} // namespace pelmora::json

#pragma once

// Making menu entries from what pages write: item descriptions (`items` of the
// menu commands) and the options of `plugin:menu|new`. Runs on a pool worker:
// it reads the caller's resource table (existing items, image resources) but
// touches no entry that the main thread may be using.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/channel.h"
#include "bridge/resource_tables.h"
#include "commands/menu/entry.h"
#include "commands/menu/items.h"

namespace pelmora::commands::menu {

// "unexpected menu item kind": a kind that the command does not take.
inline constexpr std::string_view unexpected_kind_message = "unexpected menu item kind";

struct BuildContext {
    const bridge::ResourceTables& tables;
    bridge::ResourceOwner table; // the caller's, where rids are looked up
    // The handlers of the entries made; the caller registers them once the
    // whole build has succeeded.
    std::vector<std::pair<EntryRef, bridge::ChannelId>> handlers {};
};

// The first `handler` in the descriptions (submenus included) that is not a
// channel id, as the channel reader's message.
std::expected<void, std::string> check_handlers(std::span<const ItemDescription>);

// A new entry per description, or the existing entry a reference names (kind
// and rid must agree: "The resource id N is invalid."). Fails with the first
// invalid accelerator ("menu error: ...") or unusable icon, in order.
std::expected<std::vector<EntryRef>, std::string> build_items(
    std::span<const ItemDescription> descriptions, BuildContext& context);

// One entry of `kind` from `options` (absent options: all defaults). A
// Predefined entry needs `options.item`; the caller checks that first.
std::expected<EntryRef, std::string> build_new(
    MenuEntryKind kind, const NewItemOptions& options, BuildContext& context);

// A menu icon put to use: a native icon as it is, an image argument as pixels
// from the caller's table, with the image module's failures.
std::expected<EntryIcon, std::string> icon_for_use(const MenuIcon& icon, const BuildContext& context);

// A predefined item with its standard label (or `text`) and shortcut.
EntryRef predefined_entry(PredefinedItem item, const std::optional<std::string>& text,
    std::optional<AboutDetails> about = std::nullopt);

} // namespace pelmora::commands::menu

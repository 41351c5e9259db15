/*
 * Answers a page's menu commands by finding, changing and handing out shared menu entries. A
 * command reads its arguments, looks up entries by rid in the caller's own table, and refuses bad
 * input before it changes a menu. Changes go straight into the entry, and MenuState then redraws
 * the windows, since one entry may be shown in several menus. Entries go back to the page under
 * new rids, so a rid is a handle and not an identity. The commands share one MenuState, which they
 * keep alive together.
 */
#include "commands/menu_module.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>

#include "base/try.h"
#include "bridge/services.h"
#include "commands/answering.h"
#include "commands/caller_table.h"
#include "commands/menu/build.h"
#include "commands/menu/standard_menu.h"
#include "commands/shapes_geometry.h"
#include "commands/window_target.h"

namespace pelmora::commands {

using namespace menu;

namespace {

using Menus = std::shared_ptr<MenuState>;

constexpr std::string_view not_a_child_message
    = "menu error: This menu item is not a child of this `Menu` or `Submenu`";
constexpr std::string_view cycle_message
    = "menu error: a submenu cannot be put inside itself or its own items";

// The entry that `rid` names in the caller's table when it is of `kind`.
std::expected<EntryRef, std::string> entry_named(const Invocation& call, uint32_t rid, MenuEntryKind kind)
{
    // A rid that names another kind of entry gets the same answer as an unknown one: asking for
    // rid 7 as a Submenu when it is a Check reports 7 as an invalid resource.
    auto entry = call.services.resources().get<MenuEntry>(caller_table(call), rid);
    if (!entry || (*entry)->kind != kind)
        return std::unexpected(bridge::invalid_resource_message(rid));
    return std::move(*entry);
}

// Reads `rid` and `kind`; a kind the command does not take is refused before
// the table is looked at.
std::expected<EntryRef, std::string> entry_arg(
    const Invocation& call, std::initializer_list<MenuEntryKind> accepted)
{
    auto rid = TRY(call.arg<uint32_t>("rid"));
    auto kind = TRY(call.arg<MenuEntryKind>("kind"));
    if (std::ranges::find(accepted, kind) == accepted.end())
        return std::unexpected(std::string(unexpected_kind_message));
    return entry_named(call, rid, kind);
}

// For the commands that take no `kind`: `rid` must name an entry of `kind`.
std::expected<EntryRef, std::string> entry_of_kind(const Invocation& call, MenuEntryKind kind)
{
    auto rid = TRY(call.arg<uint32_t>("rid"));
    return entry_named(call, rid, kind);
}

// These lists must stay constants at namespace scope. The commands below capture them by value,
// but copying an initializer list copies only a reference to its elements, so a list written
// inside a call would be gone when the command runs.
constexpr std::initializer_list<MenuEntryKind> holders { MenuEntryKind::Menu, MenuEntryKind::Submenu };
constexpr std::initializer_list<MenuEntryKind> labelled_kinds { MenuEntryKind::MenuItem,
    MenuEntryKind::Predefined, MenuEntryKind::Submenu, MenuEntryKind::Check, MenuEntryKind::Icon };
// Predefined items have text that can be read and set, but they cannot be enabled or disabled
// through these commands.
constexpr std::initializer_list<MenuEntryKind> switchable_kinds { MenuEntryKind::MenuItem,
    MenuEntryKind::Submenu, MenuEntryKind::Check, MenuEntryKind::Icon };
constexpr std::initializer_list<MenuEntryKind> shortcut_kinds { MenuEntryKind::MenuItem, MenuEntryKind::Check,
    MenuEntryKind::Icon };
constexpr std::initializer_list<MenuEntryKind> icon_kinds { MenuEntryKind::Submenu, MenuEntryKind::Icon };

// An entry handed back to the page under a new rid in its table.
json::Value created(const Invocation& call, const EntryRef& entry)
{
    // Each call adds another rid, even for an entry the page already holds. All of them lead to
    // the same object, so a change made through one is seen through the others.
    uint32_t rid = call.services.resources().add(caller_table(call), entry);
    return created_reference(rid, entry->id);
}

json::Value referenced(const Invocation& call, const EntryRef& entry)
{
    // Unlike `created`, the answer also carries the kind, because the page did not name it in its
    // call and needs it for later commands.
    uint32_t rid = call.services.resources().add(caller_table(call), entry);
    return item_reference(rid, entry->id, entry->kind);
}

void register_handlers(const Invocation& call, MenuState& menus, const BuildContext& context)
{
    // Called only after the whole build has succeeded, so a refused command leaves no handler
    // behind. If two entries share an id, the later one in the list gets the activations.
    for (const auto& [entry, channel] : context.handlers)
        menus.set_handler(*entry, channel, call.webview_label);
}

// The items of a command, with every handler a channel id.
std::expected<std::vector<ItemDescription>, std::string> items_arg(const Invocation& call)
{
    auto items = call.arg<std::vector<ItemDescription>>("items");
    if (!items)
        return items;
    // A bad handler deep in the tree is reported as a fault of the whole `items` argument.
    if (auto handlers = check_handlers(*items); !handlers)
        return std::unexpected(bridge::invalid_args_message("items", call.command, handlers.error()));
    return items;
}

Command new_entry(Menus menus)
{
    return answering("new", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto kind = TRY(call.arg<MenuEntryKind>("kind"));
        auto options = TRY(call.optional_arg<NewItemOptions>("options"));
        auto handler = TRY(call.arg<bridge::ChannelId>("handler"));
        // Missing options count as empty ones, so the checks below need no separate case.
        NewItemOptions chosen = options.value_or(NewItemOptions {});
        // A predefined item is defined by which standard action it is, so without `item` there is
        // nothing to build.
        if (kind == MenuEntryKind::Predefined && !chosen.item)
            return std::unexpected(
                bridge::invalid_args_message("options", call.command, json::missing_field("item")));
        if (chosen.items) {
            if (auto handlers = check_handlers(*chosen.items); !handlers)
                return std::unexpected(
                    bridge::invalid_args_message("options", call.command, handlers.error()));
        }

        BuildContext context { call.services.resources(), caller_table(call) };
        EntryRef entry = TRY(build_new(kind, chosen, context));
        register_handlers(call, *menus, context);
        // The entry's own handler goes in after those of its nested items and wins if one of them
        // has the same id.
        menus->set_handler(*entry, handler, call.webview_label);
        return created(call, entry);
    });
}

Outcome create_default(const Invocation& call)
{
    // The menu is only handed out, not installed, and its window and help submenus are not
    // registered. Dropping their separate references is harmless, since the tree holds them too.
    return created(call, standard_menu().menu);
}

// `append`, `prepend` and `insert`: the new items go in, in order, from the
// index that `where` picks for the holder's current item count.
template<typename Where> Command add_items(std::string_view name, Menus menus, Where where)
{
    return answering(name, RunsOn::main_thread, [menus, where](const Invocation& call) -> Outcome {
        auto holder = TRY(entry_arg(call, holders));
        auto descriptions = TRY(items_arg(call));
        auto position = TRY(where(call));

        BuildContext context { call.services.resources(), caller_table(call) };
        auto entries = TRY(build_items(descriptions, context));
        // A listed entry may already exist and contain the holder, as when A is added to B while B
        // sits inside A. Such a ring of shared pointers would never be freed. Every entry is
        // tested before the first is inserted, so a refusal leaves the holder as it was.
        for (const auto& entry : entries) {
            if (reaches(entry, *holder))
                return std::unexpected(std::string(cycle_message));
        }
        // With three items, position 1 stays 1, position 10 becomes 3, and no position also gives
        // 3.
        size_t at = std::min(position.value_or(holder->items.size()), holder->items.size());
        holder->items.insert(
            holder->items.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
        menus->show_menus();
        register_handlers(call, *menus, context);
        return nullptr;
    });
}

// Where `append` puts items: after the last one (nothing: the end).
std::expected<std::optional<size_t>, std::string> at_end(const Invocation&)
{
    return std::nullopt;
}

std::expected<std::optional<size_t>, std::string> at_start(const Invocation&)
{
    // The new items keep their own order: prepending x and y to a gives x, y, a.
    return size_t { 0 };
}

// Past the end counts as the end.
std::expected<std::optional<size_t>, std::string> at_position(const Invocation& call)
{
    auto position = TRY(call.arg<uint64_t>("position"));
    return static_cast<size_t>(position);
}

Command remove(Menus menus)
{
    return answering("remove", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto holder = TRY(entry_arg(call, holders));
        // The child comes as a pair of rid and kind, checked against each other like the holder's.
        auto item = TRY(call.arg<std::tuple<uint32_t, MenuEntryKind>>("item"));
        auto [rid, kind] = item;
        auto entry = TRY(entry_named(call, rid, kind));
        // Entries are compared by identity, not by id, and only the first match goes: removing a
        // from a, b, a leaves b, a. The page's rid still holds the removed entry, so it can be put
        // in again.
        auto found = std::ranges::find(holder->items, entry);
        if (found == holder->items.end())
            return std::unexpected(std::string(not_a_child_message));
        holder->items.erase(found);
        menus->show_menus();
        return nullptr;
    });
}

Command remove_at(Menus menus)
{
    return answering("remove_at", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto holder = TRY(entry_arg(call, holders));
        auto position = TRY(call.arg<uint64_t>("position"));
        // A position past the end answers null and is no error, unlike `remove` with an entry that
        // is not a child.
        if (position >= holder->items.size())
            return nullptr;
        // The holder may have the last reference, so this one keeps the entry alive through the
        // erase until it has a rid.
        EntryRef removed = holder->items[position];
        holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(position));
        menus->show_menus();
        return referenced(call, removed);
    });
}

Outcome items(const Invocation& call)
{
    auto holder = TRY(entry_arg(call, holders));
    json::Value references = json::Value::array();
    // Two calls give the page two sets of rids for the same children. Only direct children are
    // listed; a submenu's items take a call of their own.
    for (const auto& entry : holder->items)
        references.push_back(referenced(call, entry));
    return references;
}

Outcome get(const Invocation& call)
{
    auto holder = TRY(entry_arg(call, holders));
    auto id = TRY(call.arg<std::string>("id"));
    // Looks at direct children only and takes the first one when several share the id.
    auto match
        = std::ranges::find_if(holder->items, [&id](const EntryRef& entry) { return entry->id == id; });
    if (match == holder->items.end())
        return nullptr;
    return referenced(call, *match);
}

// The window named by the optional argument `window`, or the caller's.
std::expected<std::string, std::string> window_arg(const Invocation& call)
{
    // This gives only a label; whether such a window exists is for the caller to check.
    auto label = TRY(call.optional_arg<std::string>("window"));
    return label.value_or(call.window_label);
}

Command popup(Menus menus)
{
    // A context menu may run a loop of its own while it is open: out of the
    // engine's handler of the call.
    return answering("popup", RunsOn::main_loop, [menus](const Invocation& call) -> Outcome {
        auto holder = TRY(entry_arg(call, holders));
        auto label = TRY(window_arg(call));
        auto at = TRY(call.optional_arg<Position>("at"));
        // A caller's window can be closed before the main loop gets to this call, so it is looked
        // up here and may be missing.
        platform::Window* window = find_window(call.services.shell(), label);
        if (!window)
            return std::unexpected(std::string(window_not_found_message));
        // Converted with the scale factor of the window the menu opens over, which need not be the
        // caller's. Without `at` the place is passed on unset.
        std::optional<platform::LogicalPosition> place;
        if (at)
            place = to_logical(*at, window->scale_factor());
        menus->popup(*window, holder, place);
        return nullptr;
    });
}

Command set_as_app_menu(Menus menus)
{
    return answering("set_as_app_menu", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto menu = TRY(entry_of_kind(call, MenuEntryKind::Menu));
        // The old menu goes back under a new rid, so the page can restore it later. Setting the
        // menu that is already in place returns that same menu.
        EntryRef replaced = menus->replace_app_menu(menu);
        if (!replaced)
            return nullptr;
        return created(call, replaced);
    });
}

Command set_as_window_menu(Menus menus)
{
    return answering("set_as_window_menu", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto menu = TRY(entry_of_kind(call, MenuEntryKind::Menu));
        auto label = TRY(window_arg(call));
        // Checked before the replacement, which makes a slot for whatever label it gets: an
        // unknown label would leave a menu waiting for a later window of that name.
        if (!find_window(call.services.shell(), label))
            return std::unexpected(std::string(window_not_found_message));
        EntryRef replaced = menus->replace_window_menu(label, menu);
        if (!replaced)
            return nullptr;
        return created(call, replaced);
    });
}

// A command that reads one thing of the entry.
template<typename Read>
Command reading(std::string_view name, std::initializer_list<MenuEntryKind> accepted, Read read)
{
    // `accepted` has to refer to a list that outlives the command, such as the constants above.
    return answering(name, RunsOn::main_thread, [accepted, read](const Invocation& call) -> Outcome {
        auto entry = TRY(entry_arg(call, accepted));
        return json::Value(read(*entry));
    });
}

// Applies `change` to the entry and shows the menus again.
template<typename Change> Outcome change_entry(const Menus& menus, const EntryRef& entry, Change change)
{
    // The menus are redrawn even if the entry is in none of them, as nothing here tracks where an
    // entry is shown.
    change(*entry);
    menus->show_menus();
    return nullptr;
}

// A command that changes the entry with the argument
// `key`, read as T, and shows the menus again.
template<typename T, typename Change>
Command changing(std::string_view name, Menus menus, std::initializer_list<MenuEntryKind> accepted,
    std::string_view key, Change change)
{
    // `key` is kept as a view, so it must be a string literal or live as long as the command. The
    // value is read before the entry is touched, so a wrong type changes nothing.
    return answering(
        name, RunsOn::main_thread, [menus, accepted, key, change](const Invocation& call) -> Outcome {
            auto entry = TRY(entry_arg(call, accepted));
            auto value = TRY(call.arg<T>(key));
            return change_entry(menus, entry, [&](MenuEntry& changed) { change(changed, value); });
        });
}

Command set_accelerator(Menus menus)
{
    return answering("set_accelerator", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto entry = TRY(entry_arg(call, shortcut_kinds));
        auto text = TRY(call.optional_arg<std::string>("accelerator"));
        // Leaving out the argument clears the shortcut. Text that does not parse returns an error
        // before the entry is changed, so the old shortcut stays.
        std::optional<Accelerator> accelerator;
        if (text)
            accelerator = TRY(parse_accelerator(*text));
        return change_entry(
            menus, entry, [&](MenuEntry& changed) { changed.accelerator = std::move(accelerator); });
    });
}

Command set_icon(Menus menus)
{
    return answering("set_icon", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto entry = TRY(entry_arg(call, icon_kinds));
        auto icon = TRY(call.optional_arg<MenuIcon>("icon"));
        // As with the shortcut, no icon clears the old one, and an icon that cannot be used leaves
        // it in place.
        std::optional<EntryIcon> used;
        if (icon)
            used = TRY(icon_for_use(*icon, BuildContext { call.services.resources(), caller_table(call) }));
        return change_entry(menus, entry, [&](MenuEntry& changed) { changed.icon = std::move(used); });
    });
}

Outcome is_checked(const Invocation& call)
{
    auto entry = TRY(entry_of_kind(call, MenuEntryKind::Check));
    return entry->checked;
}

Command set_checked(Menus menus)
{
    return answering("set_checked", RunsOn::main_thread, [menus](const Invocation& call) -> Outcome {
        auto entry = TRY(entry_of_kind(call, MenuEntryKind::Check));
        auto checked = TRY(call.arg<bool>("checked"));
        // Sets the mark without telling the item's handler; only a pick by the user does that.
        return change_entry(menus, entry, [checked](MenuEntry& changed) { changed.checked = checked; });
    });
}

// Registers a submenu as the application's window or help menu.
template<typename Register> Command registering(std::string_view name, Register register_submenu)
{
    return answering(name, RunsOn::main_thread, [register_submenu](const Invocation& call) -> Outcome {
        auto submenu = TRY(entry_of_kind(call, MenuEntryKind::Submenu));
        // The state keeps a reference of its own, so the submenu stays registered after the page
        // lets go of its rid.
        register_submenu(submenu);
        return nullptr;
    });
}

} // namespace

Module menu_module(std::shared_ptr<MenuState> menus)
{
    // `set_text` stores the text with its mnemonics stripped, so `text` may answer something other
    // than what the page sent.
    return Module(std::string(menu_module_name),
        {
            new_entry(menus),
            answering("create_default", RunsOn::main_thread, create_default),
            add_items("append", menus, at_end),
            add_items("prepend", menus, at_start),
            add_items("insert", menus, at_position),
            remove(menus),
            remove_at(menus),
            answering("items", RunsOn::main_thread, items),
            answering("get", RunsOn::main_thread, get),
            popup(menus),
            set_as_app_menu(menus),
            set_as_window_menu(menus),
            reading("text", labelled_kinds, [](const MenuEntry& entry) { return entry.text; }),
            changing<std::string>("set_text", menus, labelled_kinds, "text",
                [](MenuEntry& entry, const std::string& text) { entry.text = strip_mnemonics(text); }),
            reading("is_enabled", switchable_kinds, [](const MenuEntry& entry) { return entry.enabled; }),
            changing<bool>("set_enabled", menus, switchable_kinds, "enabled",
                [](MenuEntry& entry, bool enabled) { entry.enabled = enabled; }),
            set_accelerator(menus),
            set_icon(menus),
            answering("is_checked", RunsOn::main_thread, is_checked),
            set_checked(menus),
            registering("set_as_windows_menu_for_nsapp",
                [menus](const EntryRef& submenu) { menus->set_windows_menu(submenu); }),
            registering("set_as_help_menu_for_nsapp",
                [menus](const EntryRef& submenu) { menus->set_help_menu(submenu); }),
        });
}

} // namespace pelmora::commands

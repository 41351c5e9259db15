/*
 * Builds the default menu as a fresh tree of shared entries on each call, submenus first and the
 * root Menu last. The window and help submenus go out beside the root as the very objects that sit
 * in the tree, so their keys match when a drawn menu is marked with system roles.
 */
#include "commands/menu/standard_menu.h"

#include "commands/menu/build.h"
#include "config/identity.h"

#include <initializer_list>

namespace pelmora::commands::menu {

namespace {

EntryRef submenu(std::string_view title, std::optional<std::string> id, std::initializer_list<EntryRef> items)
{
    auto entry = std::make_shared<MenuEntry>(MenuEntryKind::Submenu, std::move(id));
    entry->text = std::string(title);
    // Elements of an initializer list are const, so the references are copied: the caller's own
    // stay valid, and a listed entry is shared, not cloned.
    entry->items = items;
    return entry;
}

EntryRef item(PredefinedItem which)
{
    return predefined_entry(which, std::nullopt);
}

} // namespace

StandardMenu standard_menu()
{
    // Copyright and publisher are unset in the packaging settings, so the
    // record carries the name and the version only.
    AboutRecord record;
    record.name = std::string(config::product_name);
    record.version = std::string(config::version_text);
    // The null icon makes the About panel fall back to the default window icon.
    EntryRef about = predefined_entry(PredefinedItem::About, std::nullopt, AboutDetails { record, nullptr });

    using enum PredefinedItem;
    EntryRef window_submenu = submenu("Window", std::string(window_submenu_id),
        { item(Minimize), item(Maximize), item(Separator), item(CloseWindow) });
    EntryRef help_submenu = submenu("Help", std::string(help_submenu_id), {});

    auto menu = std::make_shared<MenuEntry>(MenuEntryKind::Menu, std::nullopt);
    menu->items = {
        submenu(config::product_name, std::nullopt,
            { about, item(Separator), item(Services), item(Separator), item(Hide), item(HideOthers),
                item(Separator), item(Quit) }),
        submenu("File", std::nullopt, { item(CloseWindow) }),
        submenu("Edit", std::nullopt,
            { item(Undo), item(Redo), item(Separator), item(Cut), item(Copy), item(Paste), item(SelectAll) }),
        submenu("View", std::nullopt, { item(Fullscreen) }),
        window_submenu,
        help_submenu,
    };
    return { std::move(menu), std::move(window_submenu), std::move(help_submenu) };
}

} // namespace pelmora::commands::menu

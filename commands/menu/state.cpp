/*
 * Decides which menu each window shows and turns a pick back into an action. Replacing a menu ends
 * in show_menus, which renders the shown tree for each window and hands over plain values. A pick
 * comes back as a key, which is looked up in the live entries, not in the drawn copy. Predefined
 * items are then carried out here, while other items send their menu id over the channel
 * registered for that id. Only the handler table is locked; the menu maps rely on staying on the
 * main thread.
 */
#include "commands/menu/state.h"

#include "base/json_reader.h"
#include "commands/menu/render.h"
#include "config/default_icon.h"
#include "config/identity.h"

namespace pelmora::commands::menu {

MenuState::MenuState(const bridge::Services& services, std::function<void()> quit)
    : services_(services)
    , quit_(std::move(quit))
{
}

// Owned by the entry, it takes the entry's channel out of the table when the entry dies or gets
// another handler. Its weak references keep neither the table nor the channel alive.
class MenuState::Registration final : public HandlerRegistration {
public:
    Registration(
        std::weak_ptr<HandlerTable> table, std::string menu_id, std::weak_ptr<bridge::Channel> channel)
        : table_(std::move(table))
        , menu_id_(std::move(menu_id))
        , channel_(std::move(channel))
    {
    }

    // Without this, every menu a page makes and closes would leave its handler
    // (and the page callback behind it) for the rest of the run.
    ~Registration() override
    {
        auto table = table_.lock();
        if (!table)
            return;
        // Declared before the lock, so it is destroyed after it: the channel's destructor then
        // runs with the mutex free.
        std::shared_ptr<bridge::Channel> released;
        std::lock_guard lock(table->mutex);
        // The id alone is not enough, as two entries may share one. If A and then B register
        // "save", the table holds B's channel, and A's end must leave it there.
        auto found = table->channels.find(menu_id_);
        // Compared by owner, so a channel made later at the same address is not taken for this one.
        if (found != table->channels.end() && !found->second.owner_before(channel_)
            && !channel_.owner_before(found->second)) {
            released = std::move(found->second);
            table->channels.erase(found);
        }
    }

private:
    std::weak_ptr<HandlerTable> table_;
    std::string menu_id_;
    std::weak_ptr<bridge::Channel> channel_;
};

void MenuState::set_handler(MenuEntry& entry, bridge::ChannelId channel, std::string webview_label)
{
    auto opened = services_.open_channel(channel, std::move(webview_label));
    // This assignment destroys the entry's earlier registration, whose destructor locks the same
    // mutex. It has to come before the lock below, or the thread would deadlock on itself.
    entry.handler_registration = std::make_unique<Registration>(handlers_, entry.id, opened);
    std::shared_ptr<bridge::Channel> replaced;
    std::lock_guard lock(handlers_->mutex);
    // A new id gets an empty slot first, so `replaced` is null. A replaced channel is let go only
    // after the mutex is unlocked.
    replaced = std::exchange(handlers_->channels[entry.id], std::move(opened));
}

bool MenuState::has_handler(const std::string& menu_id) const
{
    std::lock_guard lock(handlers_->mutex);
    return handlers_->channels.contains(menu_id);
}

EntryRef MenuState::replace_app_menu(EntryRef menu)
{
    EntryRef replaced = std::exchange(app_menu_, std::move(menu));
    show_menus();
    return replaced;
}

EntryRef MenuState::replace_window_menu(const std::string& window_label, EntryRef menu)
{
    // A null menu leaves an empty slot, which window_menu answers like a missing one, so the
    // window goes back to the application menu.
    EntryRef replaced = std::exchange(window_menus_[window_label], std::move(menu));
    show_menus();
    return replaced;
}

EntryRef MenuState::window_menu(std::string_view window_label) const
{
    auto found = window_menus_.find(window_label);
    return found == window_menus_.end() ? nullptr : found->second;
}

EntryRef MenuState::shown_in(std::string_view window_label) const
{
    EntryRef own = window_menu(window_label);
    return own ? own : app_menu_;
}

void MenuState::show_menus()
{
    for (platform::Window* window : services_.shell().windows())
        show_menu_of(*window);
}

void MenuState::show_menu_of(platform::Window& window)
{
    EntryRef menu = shown_in(window.label());
    // No menu at all removes the bar; a menu without items still goes on as an empty list.
    if (!menu)
        return window.set_menu_bar(std::nullopt);
    auto items = render_items(*menu);
    // Drawn nodes are plain values, so the registered submenu is found by its key.
    if (windows_menu_)
        mark_system_menu(items, windows_menu_->key, platform::SystemRole::WindowsMenu);
    if (help_menu_)
        mark_system_menu(items, help_menu_->key, platform::SystemRole::HelpMenu);
    window.set_menu_bar(items);
}

// Without this, a later window with the same label would take over the menu of the destroyed one.
void MenuState::window_destroyed(std::string_view window_label)
{
    if (auto found = window_menus_.find(window_label); found != window_menus_.end())
        window_menus_.erase(found);
    if (auto found = popups_.find(window_label); found != popups_.end())
        popups_.erase(found);
}

void MenuState::popup(platform::Window& window, EntryRef holder, std::optional<platform::LogicalPosition> at)
{
    auto items = render_items(*holder);
    // Stored before the menu opens, because a pick may arrive while popup_menu is still running.
    // The entry stays held until the window's next popup or its end, so activate can find the key.
    popups_.insert_or_assign(window.label(), std::move(holder));
    window.popup_menu(items, at);
}

void MenuState::activate(platform::Window& window, uint64_t key)
{
    // The menu bar is searched first and the last popup only if that finds nothing. This local
    // reference also keeps the entry alive if its action destroys the window.
    EntryRef entry = find_by_key(shown_in(window.label()), key);
    if (!entry) {
        auto popup = popups_.find(window.label());
        if (popup != popups_.end())
            entry = find_by_key(popup->second, key);
    }
    // A menu that changed while it was open may name an item that is gone.
    if (!entry || !entry->enabled || entry->holds_items())
        return;
    if (entry->kind == MenuEntryKind::Predefined)
        return carry_out(*entry, window); // `window` may be gone afterwards
    if (entry->kind == MenuEntryKind::Check) {
        // The mark is flipped and redrawn before the handler hears of it, so a page that asks
        // is_checked on the message gets the new state.
        entry->checked = !entry->checked;
        show_menus();
    }
    send_to_handler(entry->id);
}

void MenuState::send_to_handler(const std::string& menu_id)
{
    // Copied out under the lock and used after it: sending does not block other threads that
    // register handlers, and the channel survives being replaced meanwhile.
    std::shared_ptr<bridge::Channel> channel;
    {
        std::lock_guard lock(handlers_->mutex);
        auto found = handlers_->channels.find(menu_id);
        if (found == handlers_->channels.end())
            return;
        channel = found->second;
    }
    (void)channel->send(json::Value(menu_id));
}

namespace {

platform::AboutPanel about_panel(const AboutDetails& details)
{
    // What the record leaves out comes from the application's own identity,
    // as the system takes it from the application bundle.
    platform::AboutPanel panel;
    const auto& record = details.record;
    // Name and version fall back separately: a record with only a name still shows the configured
    // version.
    panel.name = record && record->name ? *record->name : std::string(config::product_name);
    panel.version = record && record->version ? *record->version : std::string(config::version_text);
    if (record) {
        panel.short_version = record->short_version;
        panel.copyright = record->copyright;
        panel.comments = record->comments;
        panel.credits = record->credits;
    }
    panel.icon = details.icon ? details.icon->view() : config::default_window_icon();
    return panel;
}

// Nothing means the item is no editing command, and carry_out goes on to its own switch.
std::optional<platform::EditingCommand> editing_command(PredefinedItem item)
{
    switch (item) {
    case PredefinedItem::Undo:
        return platform::EditingCommand::Undo;
    case PredefinedItem::Redo:
        return platform::EditingCommand::Redo;
    case PredefinedItem::Cut:
        return platform::EditingCommand::Cut;
    case PredefinedItem::Copy:
        return platform::EditingCommand::Copy;
    case PredefinedItem::Paste:
        return platform::EditingCommand::Paste;
    case PredefinedItem::SelectAll:
        return platform::EditingCommand::SelectAll;
    default:
        return std::nullopt;
    }
}

void toggle_maximized(platform::Window& window)
{
    if (window.is_maximized())
        window.unmaximize();
    else
        window.maximize();
}

} // namespace

// `entry` must be a predefined item with `predefined` set, as it is read unchecked; activate tests
// the kind first.
void MenuState::carry_out(const MenuEntry& entry, platform::Window& window)
{
    platform::Shell& shell = services_.shell();
    if (auto editing = editing_command(*entry.predefined))
        return window.run_editing_command(*editing);
    switch (*entry.predefined) {
    case PredefinedItem::Minimize:
        return window.minimize();
    case PredefinedItem::Maximize:
        return toggle_maximized(window);
    case PredefinedItem::Fullscreen:
        return window.set_fullscreen(!window.is_fullscreen());
    case PredefinedItem::Hide:
        // Hiding a window outright would leave a Linux desktop nothing to bring
        // it back by; minimized windows come back from the task bar.
        for (platform::Window* each : shell.windows())
            if (each->is_visible())
                each->minimize();
        return;
    case PredefinedItem::BringAllToFront:
        // The picked window is left out here and focused last, so it ends up with the focus.
        for (platform::Window* each : shell.windows())
            if (each != &window && each->is_visible())
                each->set_focus();
        return window.set_focus();
    case PredefinedItem::CloseWindow:
        // The close button's path: the window may be destroyed by the time this returns.
        return window.request_close();
    case PredefinedItem::Quit:
        return quit_();
    case PredefinedItem::About:
        return shell.show_about_panel(about_panel(entry.about.value_or(AboutDetails {})), &window);
    default:
        // Separators; and other applications are the desktop's business (Hide
        // Others, Show All), and Linux desktops have no services menu.
        return;
    }
}

} // namespace pelmora::commands::menu

/*
 * Finds, fills and empties the per-owner id tables under one mutex. Adding creates a web view's or
 * window's table when it has none, while lookups, counts and closing search only existing tables
 * through table_for. Every path that removes resources moves them into a local declared ahead of
 * the lock guard, so the references are dropped once the mutex is free again. Ids are unique only
 * within one table, which is why closing searches in a fixed order.
 */
#include "bridge/resource_tables.h"

#include <utility>

#include <fmt/format.h>

#include "base/random.h"

namespace pelmora::bridge {

std::string invalid_resource_message(ResourceId rid)
{
    return fmt::format("The resource id {} is invalid.", rid);
}

ResourceOwner ResourceOwner::webview(std::string label, std::string window_label)
{
    return { Kind::WebView, std::move(label), std::move(window_label) };
}

ResourceOwner ResourceOwner::window(std::string label)
{
    return { Kind::Window, std::move(label), {} };
}

ResourceOwner ResourceOwner::application()
{
    return { Kind::Application, {}, {} };
}

ResourceTables::ResourceTables()
    : ResourceTables(IdSource(random_u32))
{
}

ResourceTables::ResourceTables(IdSource draw)
    : draw_(std::move(draw))
{
}

ResourceTables::~ResourceTables() = default;

ResourceTables::Table* ResourceTables::table_for(const ResourceOwner& owner)
{
    // Reuses the const lookup. Casting const away is sound because this overload is only called on
    // a non-const object.
    return const_cast<Table*>(std::as_const(*this).table_for(owner));
}

// Callers hold mutex_ for as long as they use the pointer, since another thread could otherwise
// erase the table. Null means that nothing was ever added for this label or that its table has
// been erased; the application's table always exists.
const ResourceTables::Table* ResourceTables::table_for(const ResourceOwner& owner) const
{
    switch (owner.kind) {
    case ResourceOwner::Kind::WebView: {
        auto found = webviews_.find(owner.label);
        return found == webviews_.end() ? nullptr : &found->second;
    }
    case ResourceOwner::Kind::Window: {
        auto found = windows_.find(owner.label);
        return found == windows_.end() ? nullptr : &found->second;
    }
    case ResourceOwner::Kind::Application:
        return &application_;
    }
    return nullptr;
}

// Moves the references out instead of dropping them, so the caller decides when destructors run.
// The table itself stays in its map.
void ResourceTables::take_all(Table& table, Removed& out)
{
    for (auto& [rid, resource] : table.entries)
        out.push_back(std::move(resource));
    table.entries.clear();
}

ResourceId ResourceTables::add(const ResourceOwner& owner, std::shared_ptr<Resource> resource)
{
    std::lock_guard lock(mutex_);
    Table* table = nullptr;
    switch (owner.kind) {
    case ResourceOwner::Kind::WebView:
        // operator[] creates the table on the first add, and the window is overwritten on each
        // add, so the latest label decides which window's end empties this table.
        table = &webviews_[owner.label];
        table->window = owner.window_label;
        break;
    case ResourceOwner::Kind::Window:
        table = &windows_[owner.label];
        break;
    case ResourceOwner::Kind::Application:
        table = &application_;
        break;
    }
    // A table holds far fewer than 2^32 ids, so this ends after a draw or two.
    ResourceId rid = draw_();
    // The id source runs under the mutex, so it must not call back into these tables. If 5 is
    // taken and the source yields 5, 5, 9, the resource gets 9.
    while (table->entries.contains(rid))
        rid = draw_();
    table->entries.emplace(rid, std::move(resource));
    return rid;
}

std::shared_ptr<Resource> ResourceTables::find(const ResourceOwner& owner, ResourceId rid) const
{
    std::lock_guard lock(mutex_);
    const Table* table = table_for(owner);
    if (!table)
        return nullptr;
    auto found = table->entries.find(rid);
    // Copies the shared pointer while the lock is held, so the resource stays alive for the caller
    // even if another thread closes the id right afterwards.
    return found == table->entries.end() ? nullptr : found->second;
}

std::expected<void, std::string> ResourceTables::close(
    std::string_view webview_label, std::string_view window_label, ResourceId rid)
{
    std::shared_ptr<Resource> removed; // released after the lock
    std::lock_guard lock(mutex_);
    // The same id can sit in several tables. With 7 in both the web view's and the window's table,
    // a first close removes the web view's entry and a second one the window's. The web view's
    // owner needs no window label here because table_for reads only the kind and the label.
    const ResourceOwner search_order[] = {
        ResourceOwner::webview(std::string(webview_label), {}),
        ResourceOwner::window(std::string(window_label)),
        ResourceOwner::application(),
    };
    for (const ResourceOwner& owner : search_order) {
        Table* table = table_for(owner);
        if (!table)
            continue;
        if (auto found = table->entries.find(rid); found != table->entries.end()) {
            removed = std::move(found->second);
            table->entries.erase(found);
            return {};
        }
    }
    return std::unexpected(invalid_resource_message(rid));
}

void ResourceTables::on_webview_destroyed(std::string_view webview_label)
{
    // Must stay above the lock guard: locals are destroyed in reverse order, so the mutex is
    // released first. A resource destructor that called back into these tables would otherwise
    // deadlock on the non-recursive mutex.
    Removed removed;
    std::lock_guard lock(mutex_);
    if (auto found = webviews_.find(webview_label); found != webviews_.end()) {
        take_all(found->second, removed);
        webviews_.erase(found);
    }
}

void ResourceTables::on_window_destroyed(std::string_view window_label)
{
    Removed removed;
    std::lock_guard lock(mutex_);
    if (auto found = windows_.find(window_label); found != windows_.end()) {
        take_all(found->second, removed);
        windows_.erase(found);
    }
    // Web views are matched by the window recorded in their table, so a moved one goes with its
    // new window. erase returns the next iterator, hence no increment in that branch.
    for (auto it = webviews_.begin(); it != webviews_.end();) {
        if (it->second.window == window_label) {
            take_all(it->second, removed);
            it = webviews_.erase(it);
        } else {
            ++it;
        }
    }
}

void ResourceTables::on_webview_moved(std::string_view webview_label, std::string_view window_label)
{
    std::lock_guard lock(mutex_);
    // A web view that has added nothing has no table to update; its first add records the window.
    if (auto found = webviews_.find(webview_label); found != webviews_.end())
        found->second.window = window_label;
}

size_t ResourceTables::clear_all()
{
    Removed removed;
    std::lock_guard lock(mutex_);
    for (auto& [label, table] : webviews_)
        take_all(table, removed);
    for (auto& [label, table] : windows_)
        take_all(table, removed);
    take_all(application_, removed);
    webviews_.clear();
    windows_.clear();
    // The count is taken before the removed references are dropped.
    return removed.size();
}

size_t ResourceTables::count(const ResourceOwner& owner) const
{
    std::lock_guard lock(mutex_);
    const Table* table = table_for(owner);
    return table ? table->entries.size() : 0;
}

} // namespace pelmora::bridge

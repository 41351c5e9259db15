#pragma once

// The tables that hold what pages create (images, menus, menu items) under a
// resource id: one per web view, one per window and one for the application.
// Commands put what they create into the calling web view's table. A resource
// stays until it is closed or its table's owner goes away.
//
// Thread-safe: commands run on pool workers, the lifecycle on the main thread.
// Resources are shared: a table drops only its own reference, so whatever still
// uses a resource (a window showing a menu) keeps it. The last reference may
// therefore go on any thread; a resource whose native parts belong to the main
// thread must hand them there when it is destroyed.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelmora::bridge {

using ResourceId = uint32_t;

// Anything a table can hold; the kinds are the subclasses.
class Resource {
public:
    virtual ~Resource() = default;
};

// "The resource id N is invalid."
std::string invalid_resource_message(ResourceId rid);

// Whose table.
struct ResourceOwner {
    enum class Kind : uint8_t { WebView, Window, Application };
    Kind kind { Kind::Application };
    std::string label; // of the web view or window; empty for the application
    std::string window_label; // a web view's window, so the window's end empties it too

    static ResourceOwner webview(std::string label, std::string window_label);
    static ResourceOwner window(std::string label);
    static ResourceOwner application();
};

class ResourceTables {
public:
    // Draws a candidate id; the OS random source unless a test scripts it.
    using IdSource = std::function<ResourceId()>;

    ResourceTables();
    explicit ResourceTables(IdSource draw);
    ~ResourceTables();

    ResourceTables(const ResourceTables&) = delete;
    ResourceTables& operator=(const ResourceTables&) = delete;

    // Puts `resource` into the owner's table under a new id, drawn at random and
    // drawn again while that table holds it. Adding to a web view's table also
    // records the web view's window (the latest one given).
    ResourceId add(const ResourceOwner& owner, std::shared_ptr<Resource> resource);

    // The resource under `rid` when it is of kind T; "The resource id N is
    // invalid." when the table holds nothing there or something of another kind.
    template<typename T>
    std::expected<std::shared_ptr<T>, std::string> get(const ResourceOwner& owner, ResourceId rid) const
    {
        auto typed = std::dynamic_pointer_cast<T>(find(owner, rid));
        if (!typed)
            return std::unexpected(invalid_resource_message(rid));
        return typed;
    }

    // Whatever the table holds under `rid`, or null.
    std::shared_ptr<Resource> find(const ResourceOwner& owner, ResourceId rid) const;

    // Removes `rid` from the web view's table; failing that, from its window's
    // table; failing that, from the application's. "The resource id N is
    // invalid." when none of them holds it.
    std::expected<void, std::string> close(
        std::string_view webview_label, std::string_view window_label, ResourceId rid);

    // --- The owners going away (called by the lifecycle, on any thread) ---
    // Empties the web view's table.
    void on_webview_destroyed(std::string_view webview_label);
    // Empties the window's table and the tables of the web views recorded in it.
    void on_window_destroyed(std::string_view window_label);
    // The web view now lives in another window (reparenting).
    void on_webview_moved(std::string_view webview_label, std::string_view window_label);
    // Empties every table (at exit); answers how many resources they held.
    size_t clear_all();

    // How many resources the owner's table holds.
    size_t count(const ResourceOwner& owner) const;

private:
    struct Table {
        std::unordered_map<ResourceId, std::shared_ptr<Resource>> entries;
        std::string window; // web view tables only
    };
    using Removed = std::vector<std::shared_ptr<Resource>>;

    Table* table_for(const ResourceOwner& owner);
    const Table* table_for(const ResourceOwner& owner) const;
    static void take_all(Table& table, Removed& out);

    IdSource draw_;
    mutable std::mutex mutex_;
    std::map<std::string, Table, std::less<>> webviews_;
    std::map<std::string, Table, std::less<>> windows_;
    Table application_;
};

} // namespace pelmora::bridge

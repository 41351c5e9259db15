#include "platform/gtk/website_data.h"

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/web_process_sandbox.h"

namespace pelmora::platform::gtk {

namespace {

std::string under(const char* base, const std::string& name)
{
    char* path = g_build_filename(base, name.c_str(), nullptr);
    std::string joined(path);
    g_free(path);
    return joined;
}

} // namespace

WebsiteDataDirs website_data_dirs(const AppIdentity& identity)
{
    return { under(g_get_user_data_dir(), identity.application_id),
        under(g_get_user_cache_dir(), identity.application_id) };
}

WebKitWebContext* process_web_context(const WebsiteDataDirs& dirs)
{
    static WebKitWebContext* context = [&] {
        auto store = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
            "base-data-directory", dirs.data.c_str(), "base-cache-directory", dirs.cache.c_str(), nullptr));
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(store.get());
        // Before anything can start a web process.
        confine_web_processes(made);
        // The engine keeps cookies in memory unless told where to store them; the
        // hosted app's logins belong in the store with the rest of its data.
        std::string cookies = under(dirs.data.c_str(), "cookies.sqlite");
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(store.get()), cookies.c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        return made;
    }();
    return context;
}

} // namespace pelmora::platform::gtk

// The web context the baseline's view is made with: the engine's default one,
// or (--data-dirs) one with a persistent website data manager as the client
// makes it, confined (--sandbox) before any web process starts, and with the
// client's download handler (--view-signals).

#pragma once

#include "rungs.h"

#include <glib.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace baseline {

inline std::string under(const char* base, const std::string& name)
{
    char* path = g_build_filename(base, name.c_str(), nullptr);
    std::string joined(path);
    g_free(path);
    return joined;
}

// The client's probe: bubblewrap and the bus proxy installed, and the
// namespaces to be had (without them no web process could start).
inline bool sandbox_available()
{
    const char* bubblewrap = "/usr/bin/bwrap";
    const char* bus_proxy = "/usr/bin/xdg-dbus-proxy";
    for (const char* tool : { bubblewrap, bus_proxy }) {
        if (!g_file_test(tool, G_FILE_TEST_IS_EXECUTABLE)) {
            std::fprintf(stderr, "engine_baseline: no content sandbox: %s is not installed\n", tool);
            return false;
        }
    }
    const char* argv[]
        = { bubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "--", "true", nullptr };
    char* error_output = nullptr;
    int status = 0;
    GError* error = nullptr;
    bool ran = g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
        nullptr, nullptr, &error_output, &status, &error);
    bool ok = ran && g_spawn_check_wait_status(status, &error);
    if (!ok)
        std::fprintf(stderr, "engine_baseline: no content sandbox: %s\n",
            error ? error->message : (error_output ? error_output : "bubblewrap failed"));
    if (error)
        g_error_free(error);
    g_free(error_output);
    return ok;
}

inline void confine(WebKitWebContext* context)
{
    if (g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || sandbox_available())
        webkit_web_context_set_sandbox_enabled(context, TRUE);
}

inline void cancel_download(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    webkit_download_cancel(download);
}

inline WebKitWebContext* make_context(const Rungs& rungs)
{
    WebKitWebContext* context = nullptr;
    if (rungs.data_dirs.empty()) {
        context = webkit_web_context_get_default();
        if (rungs.sandbox)
            confine(context);
    } else {
        std::string data = under(g_get_user_data_dir(), rungs.data_dirs);
        std::string cache = under(g_get_user_cache_dir(), rungs.data_dirs);
        WebKitWebsiteDataManager* store = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(store);
        if (rungs.sandbox)
            confine(context);
        std::string cookies = under(data.c_str(), "cookies.sqlite");
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(store),
            cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        g_object_unref(store);
    }
    if (rungs.view_signals)
        g_signal_connect(context, "download-started", G_CALLBACK(cancel_download), nullptr);
    return context;
}

} // namespace baseline

// What the client adds to the main loop and the process before its window
// exists (--sources), and its claim to be the one instance (--instance). Each
// source is polled or dispatched by the loop that also answers the page.

#pragma once

#include "web_context.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace baseline {

// The client's identifier: its program name, window class and bus name.
constexpr char application_id[] = "com.quellbrook.hq.pelmora";

// --- --sources ------------------------------------------------------------------

// The library's handler only marks the signal; this runs in the main loop.
inline gboolean on_quit_signal(gpointer)
{
    gtk_main_quit();
    return G_SOURCE_CONTINUE;
}

inline void watch_quit_signals()
{
    for (int signum : { SIGTERM, SIGINT, SIGHUP })
        g_unix_signal_add(signum, on_quit_signal, nullptr);
}

inline void on_theme_setting(GObject* settings, GParamSpec*, gpointer)
{
    // What the client reads to decide whether the system theme changed.
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    g_object_get(
        settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
    g_free(name);
}

inline void watch_theme()
{
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return;
    gboolean prefer_dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    g_signal_connect(
        settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_theme_setting), nullptr);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_setting), nullptr);
}

// Before the toolkit opens the display, as the client names itself.
inline void name_program()
{
    g_set_prgname(application_id);
    g_set_application_name("Pelmora");
}

// Once the display is open.
inline void start_sources()
{
    gdk_set_program_class(application_id);
    watch_theme();
    watch_quit_signals();
}

// --- --instance -----------------------------------------------------------------

inline bool session_bus_known()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    std::string socket = std::string(runtime) + "/bus";
    struct stat info { };
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

inline void on_activate(GApplication*, gpointer) { }

// The client's identifier with the store's name as its last element, so that
// two baselines side by side are each the first instance of their own.
inline std::string bus_id(const std::string& store_name)
{
    std::string id = std::string(application_id) + ".ladder_";
    for (char c : store_name)
        id += g_ascii_isalnum(c) ? c : '_';
    return id;
}

// The application id on the session bus, as the client registers it (never
// starting a bus), then the exclusive lock on the store. The baseline's own
// store (--data-dirs NAME) is locked, or a folder of its own under the data
// folder when it has none. False: another process holds the store.
inline bool claim_instance(const std::string& store_name)
{
    std::string id = bus_id(store_name);
    if (session_bus_known() && g_application_id_is_valid(id.c_str())) {
        if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_object_unref(bus);
            // Kept for the life of the process, as the client keeps it.
            GtkApplication* application = gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
            g_signal_connect(application, "activate", G_CALLBACK(on_activate), nullptr);
            GError* error = nullptr;
            if (!g_application_register(G_APPLICATION(application), nullptr, &error)) {
                g_error_free(error);
                g_object_unref(application);
            }
        }
    }
    std::string directory = under(g_get_user_data_dir(), store_name);
    g_mkdir_with_parents(directory.c_str(), 0700);
    std::string path = directory + "/instance.lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock to be had keeps nobody out
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return !held;
    }
    return true; // held until the process ends
}

} // namespace baseline

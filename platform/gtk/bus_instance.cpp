#include "platform/gtk/bus_instance.h"

#include <cstdlib>
#include <sys/stat.h>

namespace pelmora::platform::gtk {

namespace {

// Only a bus the session already has: asking for one without an address would start
// a new one for this process alone, which no other launch would ever find.
bool session_bus_known()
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

} // namespace

BusInstance::~BusInstance()
{
    // The application stays registered until the process ends, as it does under
    // g_application_run(), and the bus name goes with the connection: finalizing it
    // here would only warn that it never unregistered. It hears nothing more.
    if (application_) {
        g_signal_handlers_disconnect_by_data(application_.get(), this);
        (void)application_.release();
    }
}

BusInstance::Role BusInstance::register_id(const std::string& application_id, std::function<void()> activated)
{
    if (application_ || !session_bus_known() || !g_application_id_is_valid(application_id.c_str()))
        return Role::NoBus;
    // The shared connection stays open for the application below.
    if (!GObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)))
        return Role::NoBus;

    application_ = GObjectRef<GtkApplication>::adopt(
        gtk_application_new(application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    on_activate_ = std::move(activated);
    GApplication* application = G_APPLICATION(application_.get());
    g_signal_connect(application, "activate", G_CALLBACK(on_activate), this);
    GError* error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
        // The name could not be had (a broken bus, a policy): the store lock still
        // keeps the website data to one process.
        g_error_free(error);
        g_signal_handlers_disconnect_by_data(application, this);
        application_.reset();
        on_activate_ = nullptr;
        return Role::NoBus;
    }
    if (g_application_get_is_remote(application))
        return Role::Remote;
    return Role::Primary;
}

void BusInstance::activate_primary(const std::string& startup_id)
{
    if (!application_ || !g_application_get_is_remote(G_APPLICATION(application_.get())))
        return;
    // The toolkit took the id out of the environment when it opened the display; the
    // application sends it from there, so the primary can raise its window with the
    // launch's time stamp and end the launcher's busy cursor.
    if (!startup_id.empty())
        g_setenv("DESKTOP_STARTUP_ID", startup_id.c_str(), TRUE);
    g_application_activate(G_APPLICATION(application_.get()));
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application_.get())))
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void BusInstance::on_activate(GApplication*, gpointer data)
{
    auto* self = static_cast<BusInstance*>(data);
    if (self->on_activate_)
        self->on_activate_();
}

} // namespace pelmora::platform::gtk

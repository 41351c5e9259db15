// The launcher-entry signal as a dock on the session bus receives it: addressed to the
// desktop entry named after the application id. Runs under its own session bus
// (dbus-run-session), watching from a second connection.

#include "platform/gtk/launcher_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelmora::platform::gtk {
namespace {

// Holds copies of the values in one signal, so it stays usable after the GVariant it was read from
// is gone.
struct Update {
    std::string application;
    int64_t count { 0 };
    bool count_visible { false };
    double progress { 0 };
    bool progress_visible { false };
};

// Keeps a private bus connection instead of the process-wide shared one. The signal handler fills
// received_ and next() hands the value out. Delivery goes through the main context, so an update
// shows up here once next() turns that context.
class Dock {
public:
    Dock()
    {
        char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (address) {
            connection_ = g_dbus_connection_new_for_address_sync(address,
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                    | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            g_free(address);
        }
        // The null sender, object path and first argument match a signal from whichever connection
        // emits it, so the test need not know the bus name of the entry's connection.
        if (connection_)
            subscription_ = g_dbus_connection_signal_subscribe(connection_, nullptr,
                "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                on_signal, this, nullptr);
    }
    ~Dock()
    {
        if (connection_) {
            // The subscription holds a raw pointer to this object as its user data, so it has to
            // end before the object does.
            g_dbus_connection_signal_unsubscribe(connection_, subscription_);
            g_object_unref(connection_);
        }
    }

    bool connected() const { return connection_ != nullptr; }

    // The next update, or nothing within five seconds.
    std::optional<Update> next()
    {
        gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        // Turns the context without blocking, so the deadline is tested even when nothing arrives.
        // The exchange below empties received_, which makes the following call wait for a fresh
        // signal.
        while (!received_ && g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        return std::exchange(received_, std::nullopt);
    }

private:
    static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char*,
        GVariant* parameters, gpointer data)
    {
        Update update;
        const char* application = nullptr;
        GVariant* properties = nullptr;
        // The & borrows the string from parameters, hence the copy on the next line; the @ hands
        // out a new reference to the dictionary, which is released below.
        g_variant_get(parameters, "(&s@a{sv})", &application, &properties);
        update.application = application;
        g_variant_lookup(properties, "count", "x", &update.count);
        g_variant_lookup(properties, "count-visible", "b", &update.count_visible);
        g_variant_lookup(properties, "progress", "d", &update.progress);
        g_variant_lookup(properties, "progress-visible", "b", &update.progress_visible);
        g_variant_unref(properties);
        static_cast<Dock*>(data)->received_ = update;
    }

    GDBusConnection* connection_ { nullptr };
    guint subscription_ { 0 };
    std::optional<Update> received_;
};

TEST(LauncherEntry, UpdatesGoToTheDesktopEntryNamedAfterTheApplicationId)
{
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run under dbus-run-session";
    Dock dock;
    ASSERT_TRUE(dock.connected());
    LauncherEntry entry("com.quellbrook.hq.pelmora");

    struct Case {
        const char* what;
        std::function<void()> change;
        int64_t count;
        bool count_visible;
        double progress;
        bool progress_visible;
    };
    // The cases share one entry and run in order, each starting from the state the one before it
    // left: the label clears the count of 4, which then stays 0 and hidden while a progress of 40
    // goes out as the fraction 0.4.
    const Case cases[] = {
        { "a count", [&] { entry.set_count(4); }, 4, true, 0, false },
        { "a label that is not a number clears it", [&] { entry.set_label("new"); }, 0, false, 0, false },
        { "progress",
            [&] {
                entry.set_progress({ ProgressStatus::Normal, 40 });
            },
            0, false, 0.4, true },
    };
    for (const auto& c : cases) {
        c.change();
        auto update = dock.next();
        // A timeout has to end the test here, because the checks below dereference update.
        ASSERT_TRUE(update) << c.what;
        EXPECT_EQ(update->application, "application://com.quellbrook.hq.pelmora.desktop") << c.what;
        EXPECT_EQ(update->count, c.count) << c.what;
        EXPECT_EQ(update->count_visible, c.count_visible) << c.what;
        EXPECT_DOUBLE_EQ(update->progress, c.progress) << c.what;
        EXPECT_EQ(update->progress_visible, c.progress_visible) << c.what;
    }
}

} // namespace
} // namespace pelmora::platform::gtk

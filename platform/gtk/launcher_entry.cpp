/*
 * Holds the last count, status and progress and broadcasts all of them on each change, so a
 * listener needs no earlier signal to draw the entry. The setters store their part and then call
 * send(), which obtains the bus connection on first use. Without a connection the values are still
 * stored but nothing goes out.
 */
#include "platform/gtk/launcher_entry.h"

#include <charconv>
#include <cstdlib>

namespace pelmora::platform::gtk {

namespace {

constexpr const char* entry_interface = "com.canonical.Unity.LauncherEntry";
constexpr const char* entry_path = "/com/canonical/unity/launcherentry/application";

} // namespace

LauncherEntry::LauncherEntry(const std::string& application_id)
    : application_uri_("application://" + application_id + ".desktop")
{
}

void LauncherEntry::set_count(std::optional<int64_t> count)
{
    count_ = count;
    send();
}

void LauncherEntry::set_label(const std::optional<std::string>& label)
{
    std::optional<int64_t> count;
    if (label) {
        int64_t value = 0;
        const char* end = label->data() + label->size();
        auto [rest, error] = std::from_chars(label->data(), end, value);
        // The whole text must be consumed: "12" gives 12, while "12a", an empty label or a number
        // beyond int64_t leaves the count unset.
        if (error == std::errc {} && rest == end)
            count = value;
    }
    set_count(count);
}

void LauncherEntry::set_progress(const ProgressBar& progress)
{
    if (progress.status)
        status_ = *progress.status;
    // Capped at 100, so 250 is stored as 100 and the fraction sent never exceeds 1.
    if (progress.progress)
        progress_ = std::min<uint64_t>(*progress.progress, 100);
    send();
}

GDBusConnection* LauncherEntry::connection()
{
    // A failed attempt is remembered too, so later updates do not repeat the blocking lookup.
    if (connection_tried_)
        return connection_.get();
    connection_tried_ = true;
    // Only an existing bus: looking one up without an address would start one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return nullptr;
    connection_ = GObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    return connection_.get();
}

void LauncherEntry::send()
{
    GDBusConnection* bus = connection();
    if (!bus)
        return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // An absent count travels as 0 with count-visible false.
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count_.value_or(0)));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count_.has_value()));
    // Percent to fraction: 45 is sent as 0.45.
    g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(progress_ / 100.0));
    g_variant_builder_add(
        &properties, "{sv}", "progress-visible", g_variant_new_boolean(status_ != ProgressStatus::None));
    // The null destination makes this a broadcast. Building the tuple consumes the builder, and
    // the emit call takes the floating result, so nothing is left to free.
    g_dbus_connection_emit_signal(bus, nullptr, entry_path, entry_interface, "Update",
        g_variant_new("(sa{sv})", application_uri_.c_str(), &properties), nullptr);
}

} // namespace pelmora::platform::gtk

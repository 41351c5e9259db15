/*
 * Tracks whether the system prefers a dark theme while windows override that same process-wide GTK
 * setting. apply() writes the setting, and the change handler uses a flag to tell those writes
 * from the system's own, so the remembered system value survives an override.
 */
#include "platform/gtk/theme_watcher.h"

#include <cstdlib>
#include <string_view>

namespace pelmora::platform::gtk {

namespace {

bool names_dark_variant(std::string_view theme)
{
    // "Adwaita-dark" (a theme name) or "Adwaita:dark" (GTK_THEME's variant form).
    return theme.ends_with("-dark") || theme.ends_with(":dark");
}

bool read_prefer_dark(GtkSettings* settings)
{
    // g_object_get writes a whole gboolean, which is an int, so a bool must not be passed here.
    gboolean prefer_dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    return prefer_dark;
}

} // namespace

ThemeWatcher::ThemeWatcher(std::function<void()> on_change)
    : on_change_(std::move(on_change))
    , settings_(gtk_settings_get_default())
{
    if (!settings_)
        return;
    // Read before any apply() can write the setting, so this is the system's own value.
    system_prefers_dark_ = read_prefer_dark(settings_);
    g_signal_connect(
        settings_, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_setting_changed), this);
    g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(on_setting_changed), this);
}

ThemeWatcher::~ThemeWatcher()
{
    if (settings_)
        g_signal_handlers_disconnect_by_data(settings_, this);
}

Theme ThemeWatcher::system_theme() const
{
    if (const char* forced = std::getenv("GTK_THEME"); forced && names_dark_variant(forced))
        return Theme::Dark;
    if (!settings_)
        return Theme::Light;
    // The remembered value, not the live setting, which may hold a window's choice.
    if (system_prefers_dark_)
        return Theme::Dark;
    // g_object_get hands out a copy of the string, freed below.
    gchar* name = nullptr;
    g_object_get(settings_, "gtk-theme-name", &name, nullptr);
    bool dark = name && names_dark_variant(name);
    g_free(name);
    return dark ? Theme::Dark : Theme::Light;
}

void ThemeWatcher::apply(std::optional<Theme> preferred)
{
    if (!settings_)
        return;
    // With a light system, Dark writes TRUE and a later nullopt writes FALSE back.
    bool prefer_dark = preferred ? *preferred == Theme::Dark : system_prefers_dark_;
    if (read_prefer_dark(settings_) == prefer_dark)
        return;
    // The notify signal fires inside g_object_set, while the flag is up. Without it the handler
    // would record a window's choice as the system's.
    applying_ = true;
    g_object_set(settings_, "gtk-application-prefer-dark-theme", prefer_dark, nullptr);
    applying_ = false;
}

void ThemeWatcher::on_setting_changed(GObject*, GParamSpec* options, gpointer data)
{
    auto* self = static_cast<ThemeWatcher*>(data);
    if (std::string_view(options->name) == "gtk-application-prefer-dark-theme") {
        if (self->applying_)
            return;
        self->system_prefers_dark_ = read_prefer_dark(self->settings_);
    }
    self->on_change_();
}

} // namespace pelmora::platform::gtk

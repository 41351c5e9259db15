#pragma once

// The toolkit's light/dark setting. GTK 3 has one theme per process, so a
// window's own theme is applied process-wide through the "prefer dark"
// setting, and the system's value is remembered to restore it.

#include "platform/types.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>

namespace pelmora::platform::gtk {

class ThemeWatcher {
public:
    // `on_change` runs on the main thread after the system theme changed.
    explicit ThemeWatcher(std::function<void()> on_change);
    ~ThemeWatcher();
    ThemeWatcher(const ThemeWatcher&) = delete;
    ThemeWatcher& operator=(const ThemeWatcher&) = delete;

    Theme system_theme() const;
    // A window asks for `preferred`; nullopt gives the system's own choice back.
    void apply(std::optional<Theme> preferred);

private:
    static void on_setting_changed(GObject*, GParamSpec*, gpointer self);

    std::function<void()> on_change_;
    GtkSettings* settings_ { nullptr };
    bool system_prefers_dark_ { false };
    bool applying_ { false };
};

} // namespace pelmora::platform::gtk

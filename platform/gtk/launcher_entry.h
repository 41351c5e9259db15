#pragma once

// The application's launcher icon on freedesktop desktops: a badge count and a
// progress bar, sent as the LauncherEntry "Update" signal on the session bus
// to whichever dock or panel listens for it. Without a session bus nothing is
// sent (one is never started for this).

#include "platform/gtk/gobject_ref.h"
#include "platform/types.h"

#include <gio/gio.h>

#include <optional>
#include <string>

namespace pelmora::platform::gtk {

class LauncherEntry {
public:
    // Docks match the entry to the desktop entry named after the application id.
    explicit LauncherEntry(const std::string& application_id);
    LauncherEntry(const LauncherEntry&) = delete;
    LauncherEntry& operator=(const LauncherEntry&) = delete;

    void set_count(std::optional<int64_t> count);
    // The entry shows numbers only: a label that is a whole number is shown
    // as the count, any other label clears it.
    void set_label(const std::optional<std::string>& label);
    // Absent parts keep their last value.
    void set_progress(const ProgressBar& progress);

private:
    void send();
    GDBusConnection* connection();

    std::string application_uri_;
    std::optional<int64_t> count_;
    ProgressStatus status_ { ProgressStatus::None };
    uint64_t progress_ { 0 };
    GObjectRef<GDBusConnection> connection_;
    bool connection_tried_ { false };
};

} // namespace pelmora::platform::gtk

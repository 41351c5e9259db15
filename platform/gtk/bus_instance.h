#pragma once

// The application id on the session bus, owned the way GTK applications own it: the
// first process of the user session to register it is the primary instance, and a
// later launch becomes a remote that asks the primary to activate.

#include "platform/gtk/gobject_ref.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace pelmora::platform::gtk {

class BusInstance {
public:
    enum class Role {
        Primary,
        Remote,
        // No session bus could be reached: nothing was registered.
        NoBus,
    };

    BusInstance() = default;
    ~BusInstance();
    BusInstance(const BusInstance&) = delete;
    BusInstance& operator=(const BusInstance&) = delete;

    // Once per process, after the toolkit is initialized. `activated` runs on the main
    // thread each time another launch activates the primary.
    Role register_id(const std::string& application_id, std::function<void()> activated);

    // Remote only: asks the primary to present itself, handing on the launcher's
    // startup-notification id (empty when there was none), and returns once the request
    // has left this process.
    void activate_primary(const std::string& startup_id);

private:
    static void on_activate(GApplication*, gpointer self);

    GObjectRef<GtkApplication> application_; // kept to the end of the process
    std::function<void()> on_activate_;
};

} // namespace pelmora::platform::gtk

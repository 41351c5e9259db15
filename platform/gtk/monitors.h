#pragma once

// Displays as the core sees them: physical pixels, GDK's logical geometry
// multiplied by each monitor's scale factor.

#include "platform/types.h"

#include <gtk/gtk.h>

namespace pelmora::platform::gtk {

MonitorInfo describe_monitor(GdkMonitor* monitor);
std::vector<MonitorInfo> all_monitors();
// The marked primary monitor; X servers without one (Xvfb) get their first.
std::optional<MonitorInfo> primary_monitor_info();
std::optional<PhysicalPositionF> pointer_position();

} // namespace pelmora::platform::gtk

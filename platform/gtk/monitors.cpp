/*
 * Reads the monitors and the pointer from GDK and converts its logical coordinates to physical
 * pixels. describe_monitor does this for one monitor, and the two functions after it choose which
 * monitors to pass to it. Nothing is cached, so each call gives the state of that moment; without
 * a display the monitor queries come back empty.
 */
#include "platform/gtk/monitors.h"

#include "platform/gtk/display_server.h"

#include <cmath>

namespace pelmora::platform::gtk {

namespace {

// At scale 2, a 1280 by 720 monitor at 1920, 0 becomes 2560 by 1440 at 3840, 0. A position may be
// negative, but a size is held at 0 or more before it turns unsigned.
PhysicalRect physical_rect(const GdkRectangle& logical, int scale)
{
    return { .position = { logical.x * scale, logical.y * scale },
        .size = { static_cast<uint32_t>(std::max(0, logical.width * scale)),
            static_cast<uint32_t>(std::max(0, logical.height * scale)) } };
}

} // namespace

MonitorInfo describe_monitor(GdkMonitor* monitor)
{
    int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    GdkRectangle work_area;
    gdk_monitor_get_workarea(monitor, &work_area);
    PhysicalRect bounds = physical_rect(geometry, scale);

    MonitorInfo info;
    // GDK may know no model; the name then keeps its default.
    if (const char* model = gdk_monitor_get_model(monitor))
        info.name = model;
    info.size = bounds.size;
    info.position = bounds.position;
    info.work_area = physical_rect(work_area, scale);
    info.scale_factor = scale;
    return info;
}

std::vector<MonitorInfo> all_monitors()
{
    std::vector<MonitorInfo> monitors;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return monitors;
    int count = gdk_display_get_n_monitors(display);
    for (int index = 0; index < count; ++index)
        monitors.push_back(describe_monitor(gdk_display_get_monitor(display, index)));
    return monitors;
}

std::optional<MonitorInfo> primary_monitor_info()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return std::nullopt;
    return describe_monitor(monitor);
}

std::optional<PhysicalPositionF> pointer_position()
{
    GdkDisplay* display = gdk_display_get_default();
    // Under Wayland the pointer has no place on the desktop that a client may
    // know (only within its own surfaces): the position is unknown.
    if (!has_desktop_coordinates(display))
        return std::nullopt;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return std::nullopt;
    double x = 0;
    double y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    // Rounded down and not towards zero: -0.5 belongs to pixel -1, which may lie on another
    // monitor.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(
        display, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    // A pointer at 100.5 on a monitor of scale 2 is reported at 201.
    int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
    return PhysicalPositionF { x * scale, y * scale };
}

} // namespace pelmora::platform::gtk

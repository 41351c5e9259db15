#pragma once

// AppKit's screen coordinates and the window shell's. AppKit measures in
// points from the bottom-left corner of the primary display with y going up;
// the shell measures from the top-left corner with y going down, in logical
// pixels (points) or physical pixels (points times the display's scale).

#include "platform/types.h"

#include <optional>
#include <string>
#include <vector>

namespace pelmora::platform::macos {

// A rectangle as AppKit gives it (NSRect), in points, y up.
struct AppKitRect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };
    bool operator==(const AppKitRect&) const = default;
    bool contains(double px, double py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// One display as NSScreen describes it.
struct ScreenFrame {
    std::optional<std::string> name;
    AppKitRect frame;
    AppKitRect visible_frame; // without the menu bar and the Dock
    double scale_factor { 1.0 };
};

// The top-left corner of `rect` in the shell's logical coordinates. The
// primary display's height is the axis both systems share.
LogicalPosition top_left(const AppKitRect& rect, double primary_height);

// The AppKit rectangle whose top-left corner lies at `position` (logical, y down).
AppKitRect rect_at(LogicalPosition position, LogicalSize size, double primary_height);

PhysicalPosition to_physical(LogicalPosition position, double scale_factor);
PhysicalSize to_physical(double width, double height, double scale_factor);

// What the shell reports of a display; positions are scaled by the display's
// own factor, as each display's pixels are its own.
MonitorInfo monitor_info(const ScreenFrame& screen, double primary_height);

// The display under an AppKit point, or the first one when the point lies
// between displays; null when there is none.
std::optional<size_t> screen_index_at(const std::vector<ScreenFrame>& screens, double x, double y);

// `frame` resized to `width` x `height` with its top-left corner where it was
// (setContentSize: keeps the bottom-left one, AppKit's origin, so the title bar
// would move).
AppKitRect resized_keeping_top_left(const AppKitRect& frame, double width, double height);

// A window's frame while it is resized by the mouse from `edge`: the pointer has
// moved by (dx, dy) AppKit points since `start`; the edge opposite the one
// dragged stays where it was, and the size keeps within the bounds.
AppKitRect resized_frame(const AppKitRect& start, ResizeEdge edge, double dx, double dy, LogicalSize min_size,
    std::optional<LogicalSize> max_size);

} // namespace pelmora::platform::macos

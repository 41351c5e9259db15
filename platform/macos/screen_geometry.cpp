/*
 * Converts between AppKit's y-up points and the shell's y-down coordinates, and works out window
 * frames during resizing. Position conversions flip y against the primary display's height first
 * and apply the scale factor afterwards. The resize functions stay in AppKit coordinates
 * throughout, where the origin is the bottom-left corner.
 */
#include "platform/macos/screen_geometry.h"

#include <algorithm>
#include <cmath>

namespace pelmora::platform::macos {

// With a primary height of 900, a rectangle at y 100 and 300 high has its top at 900 - 400 = 500.
LogicalPosition top_left(const AppKitRect& rect, double primary_height)
{
    return { rect.x, primary_height - (rect.y + rect.height) };
}

// Inverse of top_left: position y 500 and height 300 give 900 - 500 - 300 = 100.
AppKitRect rect_at(LogicalPosition position, LogicalSize size, double primary_height)
{
    return { position.x, primary_height - position.y - size.height, size.width, size.height };
}

// Rounds to nearest, halves away from zero: 10.25 at scale 2 gives 21, and -10.25 gives -21.
PhysicalPosition to_physical(LogicalPosition position, double scale_factor)
{
    return { static_cast<int32_t>(std::lround(position.x * scale_factor)),
        static_cast<int32_t>(std::lround(position.y * scale_factor)) };
}

PhysicalSize to_physical(double width, double height, double scale_factor)
{
    auto scaled = [scale_factor](double length) {
        // Negative lengths become 0 before the cast, which would otherwise wrap them to huge
        // unsigned values.
        return static_cast<uint32_t>(std::lround(std::max(0.0, length * scale_factor)));
    };
    return { scaled(width), scaled(height) };
}

MonitorInfo monitor_info(const ScreenFrame& screen, double primary_height)
{
    double scale = screen.scale_factor;
    return MonitorInfo {
        .name = screen.name,
        .size = to_physical(screen.frame.width, screen.frame.height, scale),
        .position = to_physical(top_left(screen.frame, primary_height), scale),
        .work_area = PhysicalRect {
            .position = to_physical(top_left(screen.visible_frame, primary_height), scale),
            .size = to_physical(screen.visible_frame.width, screen.visible_frame.height, scale),
        },
        .scale_factor = scale,
    };
}

std::optional<size_t> screen_index_at(const std::vector<ScreenFrame>& screens, double x, double y)
{
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i].frame.contains(x, y))
            return i;
    if (screens.empty())
        return std::nullopt;
    return 0;
}

namespace {

bool moves_left(ResizeEdge edge)
{
    return edge == ResizeEdge::West || edge == ResizeEdge::NorthWest || edge == ResizeEdge::SouthWest;
}
bool moves_right(ResizeEdge edge)
{
    return edge == ResizeEdge::East || edge == ResizeEdge::NorthEast || edge == ResizeEdge::SouthEast;
}
// North is the top edge, which is the high end of AppKit's y axis.
bool moves_top(ResizeEdge edge)
{
    return edge == ResizeEdge::North || edge == ResizeEdge::NorthEast || edge == ResizeEdge::NorthWest;
}
bool moves_bottom(ResizeEdge edge)
{
    return edge == ResizeEdge::South || edge == ResizeEdge::SouthEast || edge == ResizeEdge::SouthWest;
}

// The minimum is applied last and so wins over a smaller maximum: length 500, minimum 300 and
// maximum 200 give 300.
double bounded(double length, double min, std::optional<double> max)
{
    if (max)
        length = std::min(length, *max);
    return std::max(length, min);
}

} // namespace

// A corner edge passes one horizontal and one vertical test, so both axes change.
AppKitRect resized_frame(const AppKitRect& start, ResizeEdge edge, double dx, double dy, LogicalSize min_size,
    std::optional<LogicalSize> max_size)
{
    auto max_width = max_size ? std::optional(max_size->width) : std::nullopt;
    auto max_height = max_size ? std::optional(max_size->height) : std::nullopt;
    AppKitRect out = start;
    if (moves_right(edge))
        out.width = bounded(start.width + dx, min_size.width, max_width);
    if (moves_left(edge)) {
        out.width = bounded(start.width - dx, min_size.width, max_width);
        // The origin follows from the bounded width, not from dx, which keeps the right edge still
        // at a limit. From x 100 and width 400, dx 50 with a minimum of 380 gives width 380 and x
        // 120; the right edge stays at 500.
        out.x = start.x + start.width - out.width;
    }
    if (moves_top(edge))
        out.height = bounded(start.height + dy, min_size.height, max_height);
    if (moves_bottom(edge)) {
        // Dragging down makes dy negative, so subtracting it grows the height.
        out.height = bounded(start.height - dy, min_size.height, max_height);
        out.y = start.y + start.height - out.height;
    }
    return out;
}

// Shrinking a frame at y 100 from height 300 to 200 moves y to 200, and the top stays at 400.
AppKitRect resized_keeping_top_left(const AppKitRect& frame, double width, double height)
{
    return { frame.x, frame.y + frame.height - height, width, height };
}

} // namespace pelmora::platform::macos

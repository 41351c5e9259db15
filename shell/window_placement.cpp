/*
 * Centres a window in a work area, treating each axis on its own.
 */
#include "shell/window_placement.h"

#include <cmath>

namespace pelmora::shell {

namespace {

double centred_coordinate(int32_t area_origin, uint32_t area_extent, double content_extent, double scale)
{
    double content = std::round(content_extent * scale);
    // An extent of 1919 and content of 1000 give 459.5, cut to 459. Content larger than the area
    // gives a negative offset: 1000 and 1101 give -50.
    double offset = std::trunc((static_cast<double>(area_extent) - content) / 2);
    return (area_origin + offset) / scale;
}

} // namespace

platform::LogicalPosition centred_position(
    const platform::MonitorInfo& monitor, platform::LogicalSize content)
{
    const auto& area = monitor.work_area;
    double scale = monitor.scale_factor;
    return { centred_coordinate(area.position.x, area.size.width, content.width, scale),
        centred_coordinate(area.position.y, area.size.height, content.height, scale) };
}

} // namespace pelmora::shell

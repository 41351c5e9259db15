#include "shell/window_placement.h"

#include <gtest/gtest.h>

namespace pelmora::shell {
namespace {

using platform::LogicalPosition;
using platform::LogicalSize;
using platform::MonitorInfo;

MonitorInfo monitor_with_work_area(platform::PhysicalRect area, double scale)
{
    return MonitorInfo {
        .name = "test", .size = area.size, .position = {}, .work_area = area, .scale_factor = scale
    };
}

TEST(WindowPlacement, CentresInThePhysicalWorkArea)
{
    struct Case {
        const char* what;
        platform::PhysicalRect work_area;
        double scale;
        LogicalSize content;
        LogicalPosition expected;
    };
    const Case cases[] = {
        // 1440 x 875 logical at scale 2: (2880 - 2560) / 2 = 160, (1750 - 1600) / 2 = 75 physical.
        { "retina example", { { 0, 0 }, { 2880, 1750 } }, 2.0, { 1280, 800 }, { 80, 37.5 } },
        { "work area below a top bar", { { 0, 32 }, { 1920, 1048 } }, 1.0, { 1280, 800 }, { 320, 156 } },
        { "odd difference rounds toward zero", { { 0, 0 }, { 1001, 601 } }, 1.0, { 800, 600 }, { 100, 0 } },
        { "larger than the area rounds toward zero", { { 0, 0 }, { 800, 600 } }, 1.0, { 1001, 603 },
            { -100, -1 } },
        // 1281.7 * 1.5 = 1922.55 -> 1923: (3000 - 1923) / 2 = 538.5 -> 538.
        { "content size rounds to nearest pixel", { { 0, 0 }, { 3000, 2000 } }, 1.5, { 1281.7, 800 },
            { 538 / 1.5, 400 / 1.5 } },
        { "second monitor origin", { { 1920, 0 }, { 2560, 1440 } }, 1.0, { 1280, 800 }, { 2560, 320 } },
    };
    for (const auto& c : cases) {
        auto position = centred_position(monitor_with_work_area(c.work_area, c.scale), c.content);
        EXPECT_DOUBLE_EQ(position.x, c.expected.x) << c.what;
        EXPECT_DOUBLE_EQ(position.y, c.expected.y) << c.what;
    }
}

} // namespace
} // namespace pelmora::shell

#include "platform/macos/screen_geometry.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

// A 1440 x 900 point primary display at scale 2 with the menu bar (25 points)
// and a Dock (50 points) taken off its usable area, and a 1920 x 1080 display
// at scale 1 above and to the right of it (AppKit's y goes up).
const ScreenFrame primary { "Built-in", { 0, 0, 1440, 900 }, { 0, 50, 1440, 825 }, 2.0 };
const ScreenFrame above { "External", { 1440, 900, 1920, 1080 }, { 1440, 900, 1920, 1055 }, 1.0 };
constexpr double primary_height = 900;

TEST(ScreenGeometry, TopLeftCornersFlipAroundThePrimaryDisplay)
{
    struct Case {
        AppKitRect rect;
        LogicalPosition top_left;
    };
    const std::vector<Case> cases {
        { { 0, 0, 1440, 900 }, { 0, 0 } }, { { 100, 100, 800, 600 }, { 100, 200 } },
        { { 1440, 900, 1920, 1080 }, { 1440, -1080 } }, // above the primary display
        { { -300, -200, 300, 200 }, { -300, 900 } }, // below and left of it
    };
    for (const auto& [rect, expected] : cases) {
        EXPECT_EQ(top_left(rect, primary_height), expected);
        // And back: the rectangle at that corner is the one we started from.
        EXPECT_EQ(rect_at(expected, { rect.width, rect.height }, primary_height), rect);
    }
}

TEST(ScreenGeometry, MonitorsReportPhysicalPixelsOfTheirOwnScale)
{
    EXPECT_EQ(monitor_info(primary, primary_height),
        (MonitorInfo {
            .name = "Built-in",
            .size = { 2880, 1800 },
            .position = { 0, 0 },
            .work_area = { .position = { 0, 50 }, .size = { 2880, 1650 } },
            .scale_factor = 2.0,
        }));
    EXPECT_EQ(monitor_info(above, primary_height),
        (MonitorInfo {
            .name = "External",
            .size = { 1920, 1080 },
            .position = { 1440, -1080 },
            .work_area = { .position = { 1440, -1055 }, .size = { 1920, 1055 } },
            .scale_factor = 1.0,
        }));
}

TEST(ScreenGeometry, ThePointPicksItsDisplayAndFallsBackToTheFirst)
{
    const std::vector<ScreenFrame> screens { primary, above };
    EXPECT_EQ(screen_index_at(screens, 10, 10), 0u);
    EXPECT_EQ(screen_index_at(screens, 2000, 1000), 1u);
    EXPECT_EQ(screen_index_at(screens, 5000, 5000), 0u);
    EXPECT_EQ(screen_index_at({}, 0, 0), std::nullopt);
}

TEST(ScreenGeometry, ANewSizeKeepsTheTopLeftCorner)
{
    const double primary_height = 900;
    AppKitRect frame { 100, 200, 800, 600 };
    AppKitRect taller = resized_keeping_top_left(frame, 1000, 700);
    EXPECT_EQ(taller, (AppKitRect { 100, 100, 1000, 700 }));
    EXPECT_EQ(top_left(taller, primary_height), top_left(frame, primary_height));
    AppKitRect shorter = resized_keeping_top_left(frame, 400, 300);
    EXPECT_EQ(top_left(shorter, primary_height), top_left(frame, primary_height));
}

TEST(ScreenGeometry, ResizingKeepsTheOppositeEdgeAndTheBounds)
{
    const AppKitRect start { 100, 100, 800, 600 };
    const LogicalSize min { 400, 300 };
    struct Case {
        ResizeEdge edge;
        double dx, dy;
        std::optional<LogicalSize> max;
        AppKitRect expected;
    };
    const std::vector<Case> cases {
        { ResizeEdge::East, 50, 0, {}, { 100, 100, 850, 600 } },
        { ResizeEdge::West, 50, 0, {}, { 150, 100, 750, 600 } },
        { ResizeEdge::North, 0, 40, {}, { 100, 100, 800, 640 } }, // top edge up: taller, bottom stays
        { ResizeEdge::South, 0, 40, {}, { 100, 140, 800, 560 } }, // bottom edge up: shorter, top stays
        { ResizeEdge::NorthEast, 10, 10, {}, { 100, 100, 810, 610 } },
        { ResizeEdge::SouthWest, -10, -10, {}, { 90, 90, 810, 610 } },
        { ResizeEdge::West, 700, 0, {}, { 500, 100, 400, 600 } }, // stops at the smallest width
        { ResizeEdge::SouthEast, 500, -500, LogicalSize { 1000, 700 }, { 100, 0, 1000, 700 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(resized_frame(start, c.edge, c.dx, c.dy, min, c.max), c.expected)
            << static_cast<int>(c.edge);
}

} // namespace
} // namespace pelmora::platform::macos

#include "platform/macos/cursor_names.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

TEST(CursorNames, EachCssNameGetsTheNearestSystemCursor)
{
    const std::vector<std::pair<std::string_view, SystemCursor>> cases {
        { "default", SystemCursor::Arrow }, { "pointer", SystemCursor::PointingHand },
        { "text", SystemCursor::IBeam }, { "vertical-text", SystemCursor::IBeamVertical },
        { "not-allowed", SystemCursor::OperationNotAllowed },
        { "no-drop", SystemCursor::OperationNotAllowed }, { "grab", SystemCursor::OpenHand },
        { "grabbing", SystemCursor::ClosedHand }, { "copy", SystemCursor::DragCopy },
        { "alias", SystemCursor::DragLink }, { "context-menu", SystemCursor::ContextualMenu },
        { "e-resize", SystemCursor::ResizeRight }, { "n-resize", SystemCursor::ResizeUp },
        { "col-resize", SystemCursor::ResizeLeftRight }, { "ns-resize", SystemCursor::ResizeUpDown },
        // No public cursor of their own before macOS 15.
        { "wait", SystemCursor::Arrow }, { "zoom-in", SystemCursor::Arrow },
        { "nwse-resize", SystemCursor::Arrow },
        { "Pointer", SystemCursor::Arrow }, // the core lowers names; this one is unknown
    };
    for (const auto& [name, cursor] : cases)
        EXPECT_EQ(system_cursor(name), cursor) << name;
}

} // namespace
} // namespace pelmora::platform::macos

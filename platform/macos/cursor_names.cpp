/*
 * Translates CSS cursor names to the cursors AppKit has, through a fixed table searched from the
 * top. Several names may share one cursor, and a name without an entry falls back to the arrow.
 */
#include "platform/macos/cursor_names.h"

#include <array>
#include <utility>

namespace pelmora::platform::macos {

namespace {

// The size is spelt out, so adding a pair means raising 25 too, or the array does not compile.
constexpr std::array<std::pair<std::string_view, SystemCursor>, 25> cursors { {
    { "crosshair", SystemCursor::Crosshair },
    { "cell", SystemCursor::Crosshair },
    { "pointer", SystemCursor::PointingHand },
    { "move", SystemCursor::OpenHand },
    { "all-scroll", SystemCursor::OpenHand },
    { "grab", SystemCursor::OpenHand },
    { "grabbing", SystemCursor::ClosedHand },
    { "text", SystemCursor::IBeam },
    { "vertical-text", SystemCursor::IBeamVertical },
    { "not-allowed", SystemCursor::OperationNotAllowed },
    { "no-drop", SystemCursor::OperationNotAllowed },
    { "context-menu", SystemCursor::ContextualMenu },
    { "copy", SystemCursor::DragCopy },
    { "alias", SystemCursor::DragLink },
    { "e-resize", SystemCursor::ResizeRight },
    { "w-resize", SystemCursor::ResizeLeft },
    { "n-resize", SystemCursor::ResizeUp },
    { "s-resize", SystemCursor::ResizeDown },
    { "ew-resize", SystemCursor::ResizeLeftRight },
    { "col-resize", SystemCursor::ResizeLeftRight },
    { "ns-resize", SystemCursor::ResizeUpDown },
    { "row-resize", SystemCursor::ResizeUpDown },
    { "default", SystemCursor::Arrow },
    { "wait", SystemCursor::Arrow },
    { "progress", SystemCursor::Arrow },
} };

} // namespace

SystemCursor system_cursor(std::string_view css_name)
{
    // Matching is exact and case-sensitive: "Pointer" does not find "pointer".
    for (const auto& [name, cursor] : cursors)
        if (name == css_name)
            return cursor;
    // Reached by names such as "help" or "nwse-resize"; "wait" gives the same arrow through its
    // table entry.
    return SystemCursor::Arrow;
}

} // namespace pelmora::platform::macos

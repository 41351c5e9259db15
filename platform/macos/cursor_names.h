#pragma once

// The mouse cursors AppKit offers publicly (NSCursor's class methods) and the
// CSS cursor names the core asks for.

#include <cstdint>
#include <string_view>

namespace pelmora::platform::macos {

enum class SystemCursor : uint8_t {
    Arrow,
    IBeam,
    IBeamVertical,
    PointingHand,
    OpenHand,
    ClosedHand,
    Crosshair,
    OperationNotAllowed,
    ContextualMenu,
    DragCopy,
    DragLink,
    ResizeLeft,
    ResizeRight,
    ResizeUp,
    ResizeDown,
    ResizeLeftRight,
    ResizeUpDown,
};

// The nearest system cursor to a CSS cursor name. macOS 11 has no public busy,
// help, zoom or diagonal-resize cursor: those, and unknown names, get the arrow.
SystemCursor system_cursor(std::string_view css_name);

} // namespace pelmora::platform::macos

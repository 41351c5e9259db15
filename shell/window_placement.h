#pragma once

#include "platform/types.h"

namespace pelmora::shell {

// Where a window's top-left corner goes so that content of `content` logical
// size sits in the middle of the monitor's work area. Computed in physical
// pixels, as the window system lays windows out: the content size is the
// logical size times the scale factor rounded to the nearest pixel, each
// coordinate is the work-area origin plus half the difference rounded toward
// zero, and the result is divided by the scale factor again.
platform::LogicalPosition centred_position(
    const platform::MonitorInfo& monitor, platform::LogicalSize content);

} // namespace pelmora::shell

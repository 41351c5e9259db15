#pragma once

namespace pelmora::platform {

// The largest content extent a window may have where its bounds limit only the
// other dimension: far beyond any display, and small enough for any toolkit's
// integer geometry.
inline constexpr double unbounded_extent = 1'000'000;

} // namespace pelmora::platform

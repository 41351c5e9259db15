#pragma once

// Logical pixels as GTK takes them, and physical pixels as the core gets them.

#include "platform/types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pelmora::platform::gtk {

inline int to_pixels(double logical)
{
    return static_cast<int>(std::lround(logical));
}

inline PhysicalSize physical_size(int width, int height, int scale)
{
    return { static_cast<uint32_t>(std::max(0, width * scale)),
        static_cast<uint32_t>(std::max(0, height * scale)) };
}

} // namespace pelmora::platform::gtk

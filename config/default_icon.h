#pragma once

#include "platform/types.h"

namespace pelmora::config {

inline constexpr uint32_t default_icon_size = 32;

// The 32 x 32 image of the icon set as RGBA pixels, decoded from icons/32x32.png when the
// program is built. The pixels live in read-only program data; every call hands out the
// same bytes without copying them.
platform::ImageView default_window_icon();

} // namespace pelmora::config

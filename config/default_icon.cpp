#include "config/default_icon.h"

namespace pelmora::config {

namespace generated {
// Written by the build from icons/32x32.png (see config/CMakeLists.txt).
extern const uint8_t default_icon_rgba[default_icon_size * default_icon_size * 4];
} // namespace generated

platform::ImageView default_window_icon()
{
    return { generated::default_icon_rgba, default_icon_size, default_icon_size };
}

} // namespace pelmora::config

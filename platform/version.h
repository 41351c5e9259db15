#pragma once

// The version of Pelmora's own window-shell layer (platform/), which the app
// module reports to pages as the shell version.

#include <string_view>

namespace pelmora::platform {

inline constexpr std::string_view shell_version = "0.1.0";

} // namespace pelmora::platform

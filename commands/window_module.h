#pragma once

// The `window` module: the 75 commands that read and change windows. Every
// command but get_all_windows and create takes an optional `label` naming the
// window (absent, null or empty: the caller's own).

#include <string_view>

#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view window_module_name = "window";

// activity_name, scene_identifier and set_overlay_icon have no counterpart on
// this system and are not served.
Module window_module();

} // namespace pelmora::commands

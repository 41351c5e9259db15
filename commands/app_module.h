#pragma once

// The `app` module: what the application says about itself.

#include "commands/module.h"

namespace pelmora::commands {

inline constexpr std::string_view app_module_name = "app";

// The information commands: name, version, pelmora_version, identifier,
// bundle_type, supports_multiple_windows.
Module app_module();

} // namespace pelmora::commands

#pragma once

// The `resources` module: `close` removes a resource by id from the calling web
// view's table, else from its window's, else from the application's.

#include <string_view>

#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view resources_module_name = "resources";

Module resources_module();

} // namespace pelmora::commands

#pragma once

// The `path` module: the path operations of commands/path_ops.h and the base
// directories of commands/path_ops_base_directory.h, served to pages.

#include <functional>
#include <string_view>

#include "commands/answering.h"
#include "commands/path_ops_base_directory.h"

namespace pelmora::commands {

inline constexpr std::string_view path_module_name = "path";

// Where `resolve_directory` learns the home directory, the XDG variables, the
// user directories and the resource directory; read at every call, so the
// answer follows the user's current settings.
using EnvironmentSource = std::function<path::Environment()>;

// resolve_directory, resolve, normalize, join, dirname, extname, basename,
// is_absolute. The process's environment unless a test gives another.
Module path_module(EnvironmentSource environment = [] { return path::read_process_environment(); });

} // namespace pelmora::commands

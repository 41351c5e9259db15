#pragma once

// Base directories of the path module's `resolve_directory`: their numbers, where
// they are (one table per platform), and how a page's relative path is put under
// them. The mapping functions take the environment as a value, so they are pure;
// `read_process_environment` gathers it from the running process.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "platform/host_system.h"

namespace pelmora::commands::path {

enum class BaseDirectory : uint8_t {
    Audio = 1,
    Cache,
    Config,
    Data,
    LocalData,
    Document,
    Download,
    Picture,
    Public,
    Video,
    Resource,
    Temp,
    AppConfig,
    AppData,
    AppLocalData,
    AppCache,
    AppLog,
    Desktop,
    Executable,
    Font,
    Home,
    Runtime,
    Template,
};
inline constexpr int base_directory_count = 23;

inline constexpr std::string_view unknown_path_message = "unknown path";
inline constexpr std::string_view traversal_message
    = "cannot traverse directory, rewrite the path without the use of `../`";

// "invalid value: N, expected one of: 1, 2, ..., 23"
std::string base_directory_number_message(std::string_view number);

// What the directory tables read. `variables` holds the process environment
// (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME,
// XDG_RUNTIME_DIR, XDG_BIN_HOME, TMPDIR); a value that is empty or not absolute
// counts as unset, as the XDG base-directory rules say.
struct Environment {
    std::map<std::string, std::string, std::less<>> variables;
    // The text of the user's user-dirs.dirs (XDG_MUSIC_DIR="$HOME/Music", ...), if any.
    std::optional<std::string> user_dirs;
    // The real path of the application's resource directory, when it exists.
    std::optional<std::string> resource_dir;
};

// XDG_*_DIR entries of a user-dirs.dirs text, "$HOME" expanded; entries that are
// neither "$HOME/..." nor absolute are skipped, as are malformed lines.
std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text, std::string_view home);

// Where a base directory is on Linux, following the XDG base-directory and user-dirs
// rules (the table is in docs/paths.md), or "unknown path".
std::expected<std::string, std::string> locate_linux(
    BaseDirectory, const Environment&, std::string_view app_identifier);

// The macOS table (HOME/Library/...).
std::expected<std::string, std::string> locate_macos(
    BaseDirectory, const Environment&, std::string_view app_identifier);

using DirectoryLocator
    = std::expected<std::string, std::string> (*)(BaseDirectory, const Environment&, std::string_view);

// The table of the system the program is built for.
inline constexpr DirectoryLocator host_locator
    = platform::host_system == platform::HostSystem::MacOS ? locate_macos : locate_linux;

// The directory, with `path` under it: refused when `path` has a ".." component;
// for the resource directory the components are appended one by one (a leading root
// becomes "_root_", "." is skipped); for every other directory `path` is appended
// whole, so an absolute `path` is the result itself.
std::expected<std::string, std::string> resolve_directory(BaseDirectory,
    const std::optional<std::string>& path, const Environment&, std::string_view app_identifier,
    DirectoryLocator locate = host_locator);

// Relative to the executable's directory, where each platform keeps resources.
inline constexpr std::string_view linux_resource_subdirectory = "../lib/pelmora";
inline constexpr std::string_view macos_resource_subdirectory = "../Resources";
inline constexpr std::string_view host_resource_subdirectory
    = platform::host_system == platform::HostSystem::MacOS ? macos_resource_subdirectory
                                                           : linux_resource_subdirectory;

// The running process's environment: the variables above (HOME from the password
// database when unset), the user-dirs.dirs file of the user's configuration
// directory, and the resource directory found from /proc/self/exe.
Environment read_process_environment(std::string_view resource_subdirectory = host_resource_subdirectory);

} // namespace pelmora::commands::path

namespace pelmora::json {

// A JSON integer from 1 to 23.
template<> struct Read<commands::path::BaseDirectory> {
    static std::expected<commands::path::BaseDirectory, std::string> from(const Value&);
};

} // namespace pelmora::json

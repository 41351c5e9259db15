#pragma once

// The path module's string operations. Paths are split into components at "/";
// "." components are dropped, ".." removes the component before it (nothing when
// there is none) and a leading "/" is kept as the root. "\" is an ordinary
// character, except that a trailing one counts as a trailing separator in
// `normalize` and `join`.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelmora::commands::path {

inline constexpr std::string_view no_parent_message = "path does not have a parent";
inline constexpr std::string_view no_extension_message = "path does not have an extension";
inline constexpr std::string_view no_basename_message = "path does not have a basename";

// The component rule without ever making the path absolute. ".." alone stays "..",
// "." alone stays "."; a trailing separator of the input is kept. The root alone
// stays "/", and a relative path that collapses to nothing but ended with a
// separator answers "./" (never "/", which would turn it into the root).
std::string normalize(std::string_view path);

// Each non-empty element followed by "/" (unless it ends with "/" or "\"), all
// concatenated, then the component rule; "." when nothing is left. No trailing
// separator.
std::string join(std::span<const std::string> paths);

// `current_dir` followed by each element in turn (one starting with "/" replaces all
// before it), then the component rule.
std::string resolve(std::span<const std::string> paths, std::string_view current_dir);

// The process's current directory, or "failed to read current dir: " and the cause.
std::expected<std::string, std::string> current_directory();

// The path without its last component ("" for a single relative component).
std::expected<std::string, std::string> dirname(std::string_view path);

// The text after the last "." of the last component, when that "." is not its first
// character.
std::expected<std::string, std::string> extname(std::string_view path);

// The last component, without `ext` when it ends with it. A path ending in "..", ""
// and "/" have none.
std::expected<std::string, std::string> basename(
    std::string_view path, std::optional<std::string_view> ext = {});

bool is_absolute(std::string_view path);

// True when a "/"-separated component of `path` is "..".
bool has_parent_component(std::string_view path);

} // namespace pelmora::commands::path

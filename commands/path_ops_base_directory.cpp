/*
 * Turns a base directory number and an optional relative path into a path on disk. `Read::from`
 * admits the number, then `resolve_directory` checks the page's path, asks the platform's locator
 * for the base and puts the path under it. The locators are switches over small lookups that read
 * the `Environment` value they are given, so the same input gives the same answer. A lookup that
 * finds nothing returns an error, which passes unchanged through the later steps.
 */
#include "commands/path_ops_base_directory.h"

#include "commands/path_ops.h"

#include <fmt/format.h>

namespace pelmora::commands::path {

namespace {

std::expected<std::string, std::string> unknown_path()
{
    return std::unexpected(std::string(unknown_path_message));
}

// Joins as text without normalizing: "/" and "x" give "/x". An empty `relative` would leave a
// trailing slash, so callers handle that case first.
std::string under(std::string_view base, std::string_view relative)
{
    std::string out(base);
    if (!out.ends_with('/'))
        out += '/';
    out += relative;
    return out;
}

// A variable that is set to an absolute path.
std::optional<std::string> absolute_variable(const Environment& env, std::string_view name)
{
    // An empty value fails `is_absolute` too, so unset, empty and relative variables all look the
    // same to the callers.
    auto found = env.variables.find(name);
    if (found == env.variables.end() || !is_absolute(found->second))
        return std::nullopt;
    return found->second;
}

std::optional<std::string> home(const Environment& env)
{
    return absolute_variable(env, "HOME");
}

// $NAME when set, else HOME/fallback.
std::expected<std::string, std::string> xdg_or_home(
    const Environment& env, std::string_view name, std::string_view fallback)
{
    // The variable is tried before HOME, so a set one works even when HOME is missing.
    if (auto set = absolute_variable(env, name))
        return *set;
    if (auto home_dir = home(env))
        return under(*home_dir, fallback);
    return unknown_path();
}

// The user-dirs.dirs entry when there is one, else HOME/fallback.
std::expected<std::string, std::string> user_dir(
    const Environment& env, std::string_view key, std::string_view fallback)
{
    auto home_dir = home(env);
    if (env.user_dirs) {
        // Without HOME the parser gets "", drops the "$HOME" entries and keeps the absolute ones,
        // so those can still answer here.
        auto entries = parse_user_dirs(*env.user_dirs, home_dir.value_or(""));
        if (auto found = entries.find(key); found != entries.end())
            return found->second;
    }
    if (home_dir)
        return under(*home_dir, fallback);
    return unknown_path();
}

std::expected<std::string, std::string> home_relative(const Environment& env, std::string_view relative)
{
    auto home_dir = home(env);
    if (!home_dir)
        return unknown_path();
    return relative.empty() ? *home_dir : under(*home_dir, relative);
}

std::expected<std::string, std::string> temporary(const Environment& env)
{
    // Has a fixed fallback, so unlike the other lookups this one does not fail.
    return absolute_variable(env, "TMPDIR").value_or("/tmp");
}

std::expected<std::string, std::string> resources(const Environment& env)
{
    if (!env.resource_dir)
        return unknown_path();
    return *env.resource_dir;
}

// Takes the base as an `expected` so that calls can be nested: an error from the inner lookup
// comes out as it went in.
std::expected<std::string, std::string> then_under(
    std::expected<std::string, std::string> base, std::string_view relative)
{
    if (!base)
        return base;
    return under(*base, relative);
}

} // namespace

// Takes the number as text so that signed and unsigned callers can share it without a conversion
// that could change the value shown.
std::string base_directory_number_message(std::string_view number)
{
    std::string out = fmt::format("invalid value: {}, expected one of: ", number);
    for (int i = 1; i <= base_directory_count; ++i) {
        if (i > 1)
            out += ", ";
        out += std::to_string(i);
    }
    return out;
}

// Reads the text line by line and gives up on a line at the first thing that does not fit, without
// failing the whole. With home "/home/u", the line XDG_MUSIC_DIR="$HOME/Music/" yields
// "/home/u/Music" under XDG_MUSIC_DIR.
std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text, std::string_view home)
{
    std::map<std::string, std::string, std::less<>> entries;
    auto skip_blanks = [](std::string_view& s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before the checks below, since each `continue` would otherwise read the same
        // line again for ever.
        start = end + 1;

        skip_blanks(line);
        // Comment lines and blank lines drop out here as well.
        if (!line.starts_with("XDG_"))
            continue;
        size_t name_end = line.find_first_of("= \t");
        if (name_end == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, name_end);
        if (!name.ends_with("_DIR"))
            continue;
        line.remove_prefix(name_end);
        skip_blanks(line);
        if (!line.starts_with('='))
            continue;
        line.remove_prefix(1);
        skip_blanks(line);
        if (!line.starts_with('"'))
            continue;
        line.remove_prefix(1);

        std::string value;
        // The character after "$HOME" is checked so that a longer name such as "$HOMES" is not
        // expanded by mistake. What follows stays in `line`, so the "/Music" part is copied by the
        // loop below.
        if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
            if (home.empty())
                continue;
            value = home;
            line.remove_prefix(5);
        } else if (!line.starts_with('/')) {
            continue;
        }
        bool closed = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // A backslash is dropped and the character after it is taken literally, so an escaped
            // quote does not end the value.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        // Text after the closing quote is ignored, but a value without one is discarded whole.
        if (!closed)
            continue;
        // Stops at one character so that the root stays "/".
        while (value.size() > 1 && value.ends_with('/'))
            value.pop_back();
        // A repeated name overwrites the earlier entry, so the last valid line wins.
        entries[std::string(name)] = std::move(value);
    }
    return entries;
}

// User folders go through `user_dir`, and the XDG base directories through `xdg_or_home`. The App
// variants add the identifier to the same base as their plain counterparts, so a changed fallback
// must be changed in both places.
std::expected<std::string, std::string> locate_linux(
    BaseDirectory directory, const Environment& env, std::string_view app_identifier)
{
    switch (directory) {
    case BaseDirectory::Audio:
        return user_dir(env, "XDG_MUSIC_DIR", "Music");
    case BaseDirectory::Cache:
        return xdg_or_home(env, "XDG_CACHE_HOME", ".cache");
    case BaseDirectory::Config:
        return xdg_or_home(env, "XDG_CONFIG_HOME", ".config");
    case BaseDirectory::Data:
    case BaseDirectory::LocalData:
        return xdg_or_home(env, "XDG_DATA_HOME", ".local/share");
    case BaseDirectory::Document:
        return user_dir(env, "XDG_DOCUMENTS_DIR", "Documents");
    case BaseDirectory::Download:
        return user_dir(env, "XDG_DOWNLOAD_DIR", "Downloads");
    case BaseDirectory::Picture:
        return user_dir(env, "XDG_PICTURES_DIR", "Pictures");
    case BaseDirectory::Public:
        return user_dir(env, "XDG_PUBLICSHARE_DIR", "Public");
    case BaseDirectory::Video:
        return user_dir(env, "XDG_VIDEOS_DIR", "Videos");
    case BaseDirectory::Resource:
        return resources(env);
    case BaseDirectory::Temp:
        return temporary(env);
    case BaseDirectory::AppConfig:
        return then_under(xdg_or_home(env, "XDG_CONFIG_HOME", ".config"), app_identifier);
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData:
        return then_under(xdg_or_home(env, "XDG_DATA_HOME", ".local/share"), app_identifier);
    case BaseDirectory::AppCache:
        return then_under(xdg_or_home(env, "XDG_CACHE_HOME", ".cache"), app_identifier);
    case BaseDirectory::AppLog:
        // With HOME "/home/u", identifier "app" and no XDG_STATE_HOME this gives
        // "/home/u/.local/state/app/logs".
        return then_under(
            then_under(xdg_or_home(env, "XDG_STATE_HOME", ".local/state"), app_identifier), "logs");
    case BaseDirectory::Desktop:
        return user_dir(env, "XDG_DESKTOP_DIR", "Desktop");
    case BaseDirectory::Executable:
        return xdg_or_home(env, "XDG_BIN_HOME", ".local/bin");
    case BaseDirectory::Font:
        return then_under(xdg_or_home(env, "XDG_DATA_HOME", ".local/share"), "fonts");
    case BaseDirectory::Home:
        return home_relative(env, "");
    case BaseDirectory::Runtime:
        // Has no HOME fallback, so an unset variable is an error.
        if (auto runtime = absolute_variable(env, "XDG_RUNTIME_DIR"))
            return *runtime;
        return unknown_path();
    case BaseDirectory::Template:
        return user_dir(env, "XDG_TEMPLATES_DIR", "Templates");
    }
    // Reached just for a value outside the enumerators: the switch has no `default`, which lets a
    // compiler warn when a new enumerator is left out.
    return unknown_path();
}

// Reads HOME, TMPDIR and the resource directory; the XDG variables and `user_dirs` have no effect
// here.
std::expected<std::string, std::string> locate_macos(
    BaseDirectory directory, const Environment& env, std::string_view app_identifier)
{
    constexpr std::string_view support = "Library/Application Support";
    switch (directory) {
    case BaseDirectory::Audio:
        return home_relative(env, "Music");
    case BaseDirectory::Cache:
        return home_relative(env, "Library/Caches");
    // Three numbers share one directory, so files stored under them, or under their App variants
    // below, can meet under the same name.
    case BaseDirectory::Config:
    case BaseDirectory::Data:
    case BaseDirectory::LocalData:
        return home_relative(env, support);
    case BaseDirectory::Document:
        return home_relative(env, "Documents");
    case BaseDirectory::Download:
        return home_relative(env, "Downloads");
    case BaseDirectory::Picture:
        return home_relative(env, "Pictures");
    case BaseDirectory::Public:
        return home_relative(env, "Public");
    case BaseDirectory::Video:
        return home_relative(env, "Movies");
    case BaseDirectory::Resource:
        return resources(env);
    case BaseDirectory::Temp:
        return temporary(env);
    case BaseDirectory::AppConfig:
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData:
        return then_under(home_relative(env, support), app_identifier);
    case BaseDirectory::AppCache:
        return then_under(home_relative(env, "Library/Caches"), app_identifier);
    case BaseDirectory::AppLog:
        return then_under(home_relative(env, "Library/Logs"), app_identifier);
    case BaseDirectory::Desktop:
        return home_relative(env, "Desktop");
    case BaseDirectory::Font:
        return home_relative(env, "Library/Fonts");
    case BaseDirectory::Home:
        return home_relative(env, "");
    // These have no place in this table and fail even when HOME is set.
    case BaseDirectory::Executable:
    case BaseDirectory::Runtime:
    case BaseDirectory::Template:
        return unknown_path();
    }
    return unknown_path();
}

std::expected<std::string, std::string> resolve_directory(BaseDirectory directory,
    const std::optional<std::string>& path, const Environment& env, std::string_view app_identifier,
    DirectoryLocator locate)
{
    // Checked before the lookup, so a path with ".." gets this message even where the base
    // directory is unknown.
    if (path && has_parent_component(*path))
        return std::unexpected(std::string(traversal_message));
    auto base = locate(directory, env, app_identifier);
    // A missing and an empty path both give the bare directory, with no trailing slash added.
    if (!base || !path || path->empty())
        return base;

    if (directory != BaseDirectory::Resource) {
        if (is_absolute(*path))
            return *path;
        return under(*base, *path);
    }

    // Resources stay inside their directory: a leading root becomes a component.
    std::string out = std::move(*base);
    std::string_view rest = *path;
    // For a base of "/r", "/etc/x" becomes "/r/_root_/etc/x". The loop below skips the empty
    // component before the leading slash, so the root has to be marked here.
    if (rest.starts_with('/'))
        out = under(out, "_root_");
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos)
            end = rest.size();
        auto part = rest.substr(start, end - start);
        // Dropping empty and "." components makes "a//./b" come out as "a/b" under the base.
        if (!part.empty() && part != ".")
            out = under(out, part);
        start = end + 1;
    }
    return out;
}

} // namespace pelmora::commands::path

namespace pelmora::json {

std::expected<commands::path::BaseDirectory, std::string> Read<commands::path::BaseDirectory>::from(
    const Value& v)
{
    using commands::path::base_directory_count;
    using commands::path::BaseDirectory;
    // Tested before the signed case: a value above the `int64_t` range could turn negative there
    // and be reported as a number the page did not send.
    if (v.is_number_unsigned()) {
        auto n = v.get<uint64_t>();
        // The range check has to come before the cast, which would accept a number that matches no
        // enumerator.
        if (n >= 1 && n <= static_cast<uint64_t>(base_directory_count))
            return static_cast<BaseDirectory>(n);
        return std::unexpected(commands::path::base_directory_number_message(std::to_string(n)));
    }
    if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        if (n >= 1 && n <= base_directory_count)
            return static_cast<BaseDirectory>(n);
        return std::unexpected(commands::path::base_directory_number_message(std::to_string(n)));
    }
    // Strings, null and fractional numbers such as 3.5 end here, with a type error instead of the
    // list of numbers.
    return std::unexpected(invalid_type(v, "a base directory number from 1 to 23"));
}

} // namespace pelmora::json

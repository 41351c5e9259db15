/*
 * Takes a snapshot of the process's surroundings: a fixed set of environment variables, the text
 * of the user-dirs file and a resource directory located from the executable. The steps run in
 * that order because the user-dirs file is found through the variables already collected,
 * including a HOME filled in from the password database. A lookup that fails leaves its part empty
 * instead of reporting an error.
 */
#include "commands/path_ops_base_directory.h"

#include <pwd.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace pelmora::commands::path {

namespace {

constexpr std::array<const char*, 8> variable_names { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_BIN_HOME", "TMPDIR" };

// A user-dirs.dirs file is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize user_dirs_size_limit = 64 * 1024;

std::optional<std::string> home_from_password_database()
{
    // sysconf returns -1 when the system states no limit, so 16384 bytes serve instead.
    long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_hint > 0 ? static_cast<size_t>(size_hint) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::nullopt;
    // pw_dir points into `buffer`, so the path is copied before the buffer goes.
    return std::string(found->pw_dir);
}

std::optional<std::string> read_small_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(static_cast<size_t>(user_dirs_size_limit), '\0');
    // A file shorter than the limit puts the stream in a failed state, yet gcount still tells how
    // many bytes arrived.
    in.read(text.data(), user_dirs_size_limit);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::optional<std::string> resource_directory(std::string_view subdirectory)
{
    std::error_code error;
#if defined(__APPLE__)
    // No /proc on a Mac: the loader knows the executable's path.
    uint32_t size = 0;
    // With a size of 0 this call only stores the needed buffer length in `size`.
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0)
        return std::nullopt;
    path.resize(std::char_traits<char>::length(path.c_str()));
    std::filesystem::path executable = path;
#else
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
#endif
    // canonical resolves links and dot segments and fails when the path does not exist:
    // /opt/app/bin/tool with ../share gives /opt/app/share.
    auto candidate = std::filesystem::canonical(executable.parent_path() / subdirectory, error);
    if (error || !std::filesystem::is_directory(candidate, error))
        return std::nullopt;
    return candidate.string();
}

} // namespace

Environment read_process_environment(std::string_view resource_subdirectory)
{
    Environment env;
    for (const char* name : variable_names) {
        // A variable set to an empty string counts as unset, which lets the HOME fallback below
        // apply.
        if (const char* value = std::getenv(name); value && *value)
            env.variables.emplace(name, value);
    }
    if (!env.variables.contains("HOME")) {
        if (auto home = home_from_password_database())
            env.variables.emplace("HOME", *home);
    }

    // Relative values are passed over: XDG_CONFIG_HOME=conf with HOME=/home/u gives
    // /home/u/.config. With neither absolute, no file is read.
    std::filesystem::path config_home;
    if (auto set = env.variables.find("XDG_CONFIG_HOME");
        set != env.variables.end() && set->second.starts_with('/'))
        config_home = set->second;
    else if (auto home = env.variables.find("HOME");
             home != env.variables.end() && home->second.starts_with('/'))
        config_home = std::filesystem::path(home->second) / ".config";
    if (!config_home.empty())
        env.user_dirs = read_small_file(config_home / "user-dirs.dirs");

    env.resource_dir = resource_directory(resource_subdirectory);
    return env;
}

} // namespace pelmora::commands::path

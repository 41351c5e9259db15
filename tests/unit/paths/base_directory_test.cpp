/*
 * Pins down how a base directory number becomes a path: reading the number from JSON, locating the
 * directory on Linux or macOS, and appending a caller's path. The locate functions get an
 * Environment value, so tables can feed made-up variables without such directories on disk; the
 * last test reads the real process environment. shown() turns results and errors into one string,
 * errors starting with "error: ", so a table can hold both kinds.
 */
#include "commands/path_ops_base_directory.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace pelmora::commands::path {
namespace {

constexpr std::string_view app_id = "com.example.test.pelmora";

Environment home_only()
{
    // Leaves both optional members empty, so neither user_dirs nor a resource directory affects
    // the answer and the HOME-based defaults show.
    return Environment { { { "HOME", "/home/u" } }, std::nullopt, std::nullopt };
}

std::string expected_one_of(std::string_view number)
{
    return std::string("invalid value: ") + std::string(number)
        + ", expected one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, "
          "23";
}

TEST(BaseDirectoryNumber, OnlyOneToTwentyThree)
{
    struct Case {
        std::string json;
        std::string expected;
    };
    // Whole numbers out of range are value errors that quote the number; 1.5 and "3" are type
    // errors with another wording. 18446744073709551615 is the largest unsigned 64-bit value and
    // would typically turn into -1 if narrowed to a signed type, so its message must show it in
    // full.
    for (const auto& c : std::vector<Case> {
             { "0", expected_one_of("0") },
             { "24", expected_one_of("24") },
             { "-1", expected_one_of("-1") },
             { "18446744073709551615", expected_one_of("18446744073709551615") },
             { "1.5", "invalid type: floating point `1.5`, expected a base directory number from 1 to 23" },
             { R"("3")", R"(invalid type: string "3", expected a base directory number from 1 to 23)" },
             { "1", "ok" },
             { "23", "ok" },
         }) {
        auto read = json::read<BaseDirectory>(json::Value::parse(c.json));
        EXPECT_EQ(read ? "ok" : read.error(), c.expected) << c.json;
    }
    EXPECT_EQ(*json::read<BaseDirectory>(json::Value::parse("14")), BaseDirectory::AppData);
    EXPECT_EQ(*json::read<BaseDirectory>(json::Value(14)), BaseDirectory::AppData);
}

TEST(LinuxDirectories, DefaultsFromHomeAlone)
{
    // Position matters: index n - 1 belongs to directory n, so index 13 is AppData, number 14.
    // Number 11 fails for want of a resource directory and 22 for want of XDG_RUNTIME_DIR, which
    // has no default below HOME.
    const std::vector<std::string> expected {
        "/home/u/Music",
        "/home/u/.cache",
        "/home/u/.config",
        "/home/u/.local/share",
        "/home/u/.local/share",
        "/home/u/Documents",
        "/home/u/Downloads",
        "/home/u/Pictures",
        "/home/u/Public",
        "/home/u/Videos",
        "error: unknown path",
        "/tmp",
        "/home/u/.config/com.example.test.pelmora",
        "/home/u/.local/share/com.example.test.pelmora",
        "/home/u/.local/share/com.example.test.pelmora",
        "/home/u/.cache/com.example.test.pelmora",
        "/home/u/.local/state/com.example.test.pelmora/logs",
        "/home/u/Desktop",
        "/home/u/.local/bin",
        "/home/u/.local/share/fonts",
        "/home/u",
        "error: unknown path",
        "/home/u/Templates",
    };
    // base_directory_count must not exceed the 23 entries above, or expected[n - 1] reads past the
    // end.
    for (int n = 1; n <= base_directory_count; ++n)
        EXPECT_EQ(shown(locate_linux(static_cast<BaseDirectory>(n), home_only(), app_id)), expected[n - 1])
            << n;
}

TEST(LinuxDirectories, XdgVariablesAndUserDirs)
{
    Environment env = home_only();
    // The trailing slash stays when Config itself is asked for, giving /cfg/, but is not doubled
    // when the app id is appended.
    env.variables["XDG_CONFIG_HOME"] = "/cfg/";
    env.variables["XDG_DATA_HOME"] = "relative/data"; // not absolute: ignored
    // Empty counts as unset, so Cache falls back to /home/u/.cache.
    env.variables["XDG_CACHE_HOME"] = "";
    env.variables["XDG_STATE_HOME"] = "/state";
    env.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
    env.variables["TMPDIR"] = "/var/tmp";
    // $HOME is expanded, also when it stands alone as for the desktop. A closing slash is dropped,
    // so /srv/videos/ gives /srv/videos, and an escaped quote in the value becomes a plain one.
    env.user_dirs = "# written by xdg-user-dirs-update\n"
                    "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                    "XDG_VIDEOS_DIR=\"/srv/videos/\"\n"
                    "XDG_DESKTOP_DIR=\"$HOME\"\n"
                    "XDG_PICTURES_DIR=\"Pictures\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n";
    struct Case {
        BaseDirectory directory;
        std::string expected;
    };
    for (const auto& c : std::vector<Case> {
             { BaseDirectory::Config, "/cfg/" },
             { BaseDirectory::AppConfig, "/cfg/com.example.test.pelmora" },
             { BaseDirectory::Data, "/home/u/.local/share" },
             { BaseDirectory::Cache, "/home/u/.cache" },
             { BaseDirectory::AppLog, "/state/com.example.test.pelmora/logs" },
             { BaseDirectory::Runtime, "/run/user/1000" },
             { BaseDirectory::Temp, "/var/tmp" },
             { BaseDirectory::Audio, "/home/u/Musik" },
             { BaseDirectory::Video, "/srv/videos" },
             { BaseDirectory::Desktop, "/home/u" },
             { BaseDirectory::Picture, "/home/u/Pictures" },
             { BaseDirectory::Document, "/home/u/My \"Docs\"" },
         }) {
        EXPECT_EQ(shown(locate_linux(c.directory, env, app_id)), c.expected) << static_cast<int>(c.directory);
    }
}

TEST(LinuxDirectories, WithoutHome)
{
    Environment env;
    // A relative HOME is treated as missing, so Home and Document fail. Config still works because
    // XDG_CONFIG_HOME is absolute, and Temp falls back to /tmp without TMPDIR.
    env.variables["HOME"] = "not/absolute";
    env.variables["XDG_CONFIG_HOME"] = "/cfg";
    EXPECT_EQ(shown(locate_linux(BaseDirectory::Home, env, app_id)), "error: unknown path");
    EXPECT_EQ(shown(locate_linux(BaseDirectory::Document, env, app_id)), "error: unknown path");
    EXPECT_EQ(shown(locate_linux(BaseDirectory::Config, env, app_id)), "/cfg");
    EXPECT_EQ(shown(locate_linux(BaseDirectory::Temp, env, app_id)), "/tmp");
}

TEST(UserDirs, ParsesOnlyWellFormedEntries)
{
    // A, B and H survive: spaces around the name and the equals sign, a carriage return, repeated
    // closing slashes and a missing last newline are tolerated. C drops out because $HOME must end
    // the value or be followed by a slash, D for its missing quote, E and OTHER_DIR for their
    // names, F as a comment, G for having no quotes.
    auto entries = parse_user_dirs("  XDG_A_DIR = \"$HOME/a\"\n"
                                   "XDG_B_DIR=\"/b\"\r\n"
                                   "XDG_C_DIR=\"$HOMEc\"\n"
                                   "XDG_D_DIR=\"/unterminated\n"
                                   "XDG_E=\"/e\"\n"
                                   "OTHER_DIR=\"/other\"\n"
                                   "#XDG_F_DIR=\"/f\"\n"
                                   "XDG_G_DIR=/unquoted\n"
                                   "XDG_H_DIR=\"/h//\"",
        "/home/u");
    std::map<std::string, std::string, std::less<>> expected { { "XDG_A_DIR", "/home/u/a" },
        { "XDG_B_DIR", "/b" }, { "XDG_H_DIR", "/h" } };
    EXPECT_EQ(entries, expected);
    // With no home to put in place of $HOME, the entry is dropped instead of becoming /a.
    EXPECT_TRUE(parse_user_dirs("XDG_A_DIR=\"$HOME/a\"", "").empty());
}

TEST(MacosDirectories, LibraryTable)
{
    struct Case {
        BaseDirectory directory;
        std::string expected;
    };
    // Executable and Template have defaults on Linux but none here. Resource is asked for with
    // home_only(), which supplies no resource directory.
    for (const auto& c : std::vector<Case> {
             { BaseDirectory::Audio, "/home/u/Music" },
             { BaseDirectory::Cache, "/home/u/Library/Caches" },
             { BaseDirectory::LocalData, "/home/u/Library/Application Support" },
             { BaseDirectory::Video, "/home/u/Movies" },
             { BaseDirectory::AppLocalData, "/home/u/Library/Application Support/com.example.test.pelmora" },
             { BaseDirectory::AppCache, "/home/u/Library/Caches/com.example.test.pelmora" },
             { BaseDirectory::AppLog, "/home/u/Library/Logs/com.example.test.pelmora" },
             { BaseDirectory::Font, "/home/u/Library/Fonts" },
             { BaseDirectory::Executable, "error: unknown path" },
             { BaseDirectory::Runtime, "error: unknown path" },
             { BaseDirectory::Template, "error: unknown path" },
             { BaseDirectory::Resource, "error: unknown path" },
         }) {
        EXPECT_EQ(shown(locate_macos(c.directory, home_only(), app_id)), c.expected)
            << static_cast<int>(c.directory);
    }
}

TEST(ResolveDirectory, AppendsThePathByTheRules)
{
    Environment env = home_only();
    env.resource_dir = "/opt/pelmora/resources";
    const std::string traversal = "error: " + std::string(traversal_message);
    struct Case {
        BaseDirectory directory;
        std::optional<std::string> path;
        std::string expected;
    };
    // A .. component is refused wherever it stands, while a..b is an ordinary name. That check
    // comes before a missing directory is reported: Runtime with ../x gives the traversal error,
    // with x the unknown path. An absolute path replaces AppData but is nested under _root_ for
    // Resource. Resource also tidies the path, ./a//b/. becoming a/b, whereas AppData keeps a/./b
    // as given. An empty path acts like none and adds no closing slash.
    for (const auto& c : std::vector<Case> {
             { BaseDirectory::AppData, "db/main.sqlite",
                 "/home/u/.local/share/com.example.test.pelmora/db/main.sqlite" },
             { BaseDirectory::AppData, "../x", traversal },
             { BaseDirectory::AppData, "a/b/../../..", traversal },
             { BaseDirectory::AppData, "/tmp/x", "/tmp/x" },
             { BaseDirectory::AppData, std::nullopt, "/home/u/.local/share/com.example.test.pelmora" },
             { BaseDirectory::AppData, "", "/home/u/.local/share/com.example.test.pelmora" },
             { BaseDirectory::AppData, "a/./b", "/home/u/.local/share/com.example.test.pelmora/a/./b" },
             { BaseDirectory::Resource, "/tmp/x", "/opt/pelmora/resources/_root_/tmp/x" },
             { BaseDirectory::Resource, "./a//b/.", "/opt/pelmora/resources/a/b" },
             { BaseDirectory::Resource, "..", traversal },
             { BaseDirectory::Runtime, std::nullopt, "error: unknown path" },
             { BaseDirectory::Runtime, "x", "error: unknown path" },
             { BaseDirectory::Runtime, "../x", traversal },
             { BaseDirectory::Home, "a..b", "/home/u/a..b" },
         }) {
        EXPECT_EQ(shown(resolve_directory(c.directory, c.path, env, app_id)), c.expected)
            << static_cast<int>(c.directory) << " " << c.path.value_or("(none)");
    }
    // Passing another locator changes the base; the path is appended in the same way.
    EXPECT_EQ(shown(resolve_directory(BaseDirectory::AppData, "db/main.sqlite", env, app_id, locate_macos)),
        "/home/u/Library/Application Support/com.example.test.pelmora/db/main.sqlite");
    // A base that already ends in a slash must not yield //x.
    env.variables["HOME"] = "/";
    EXPECT_EQ(shown(resolve_directory(BaseDirectory::Home, "x", env, app_id)), "/x");
}

TEST(ProcessEnvironment, FindsTheResourceDirectoryNextToTheExecutable)
{
    // The argument is looked up from the executable's own directory, so "." finds that directory
    // itself and a name that does not exist leaves resource_dir empty. /proc/self/exe ties this
    // test to Linux.
    auto executable_dir = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(read_process_environment(".").resource_dir, executable_dir.string());
    EXPECT_FALSE(read_process_environment("no-such-directory-here").resource_dir);
    auto env = read_process_environment();
    // Needs HOME set where the tests run, and to an absolute path. Stopping here also keeps
    // operator[] below from inserting an empty entry.
    ASSERT_TRUE(env.variables.contains("HOME"));
    EXPECT_EQ(shown(locate_linux(BaseDirectory::Home, env, app_id)), env.variables["HOME"]);
}

} // namespace
} // namespace pelmora::commands::path

/*
 * Sends path commands through the registry and checks the JSON or failure text that comes back, so
 * argument reading and error wording are covered along with the path rules. The table test walks
 * its cases against a fixed environment with HOME at /home/tester; the second test depends on the
 * process's real working directory. GoogleTest makes a fresh fixture, and with it a new registry
 * and pool, for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "module_call.h"

namespace pelmora::commands {
namespace {

class PathModule : public ::testing::Test, protected testing::ModuleHarness { };

struct Case {
    std::string_view command;
    json::Value args;
    json::Value result; // when it succeeds
    // Empty means the case must succeed; the loop picks its branch by this. Being a view, it needs
    // text that outlives the table.
    std::string_view failure {}; // when it fails
};

constexpr std::string_view one_to_23
    = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23";

TEST_F(PathModule, AnswersAsThePathRulesSay)
{
    const std::string not_one_to_23
        = "invalid args `directory` for command `resolve_directory`: invalid value: {}, "
          "expected one of: "
        + std::string(one_to_23);
    // Works on a copy of the template and swaps the two characters {} for n, so 24 gives "invalid
    // value: 24".
    auto number_message = [&](int n) {
        std::string message = not_one_to_23;
        return message.replace(message.find("{}"), 2, std::to_string(n));
    };
    // Named strings, since Case::failure is a view: a temporary from number_message() would be
    // gone before the loop reads it.
    const std::string message_0 = number_message(0);
    const std::string message_24 = number_message(24);
    // Number 14 is the app's data directory, so db/main.sqlite lands below .local/share and the
    // app id, while the absolute /tmp/x replaces that base. Number 11, the resource directory,
    // keeps /tmp/x inside itself under _root_. With 24 and ../x the number's message is expected,
    // so the number is checked before the path. A missing path key counts as no path: 22 fails for
    // its unset runtime directory, not for the key.
    const Case cases[] = {
        // resolve_directory: XDG locations under the test HOME.
        { "resolve_directory", { { "directory", 14 }, { "path", "db/main.sqlite" } },
            "/home/tester/.local/share/com.quellbrook.hq.pelmora/db/main.sqlite" },
        { "resolve_directory", { { "directory", 14 }, { "path", "../x" } }, nullptr,
            "cannot traverse directory, rewrite the path without the use of `../`" },
        { "resolve_directory", { { "directory", 14 }, { "path", "/tmp/x" } }, "/tmp/x" },
        { "resolve_directory", { { "directory", 11 }, { "path", "/tmp/x" } },
            "/opt/pelmora/lib/pelmora/_root_/tmp/x" },
        { "resolve_directory", { { "directory", 21 }, { "path", nullptr } }, "/home/tester" },
        { "resolve_directory", { { "directory", 0 } }, nullptr, message_0 },
        { "resolve_directory", { { "directory", 24 }, { "path", "../x" } }, nullptr, message_24 },
        { "resolve_directory", { { "directory", 22 } }, nullptr, "unknown path" },
        { "resolve_directory", { { "directory", "1" } }, nullptr,
            "invalid args `directory` for command `resolve_directory`: invalid type: string \"1\", expected "
            "a base "
            "directory number from 1 to 23" },
        { "resolve_directory", json::Value::object(), nullptr,
            "invalid args `directory` for command `resolve_directory`: command resolve_directory missing "
            "required key "
            "directory" },
        // normalize, join, resolve
        { "normalize", { { "path", "a/./b/../c/" } }, "a/c/" },
        { "normalize", { { "path", ".." } }, ".." },
        { "normalize", { { "path", "." } }, "." },
        { "normalize", { { "paths", "a" } }, nullptr,
            "invalid args `path` for command `normalize`: command normalize missing required key path" },
        { "join", { { "paths", { "a", "b/", "../c" } } }, "a/c" },
        { "join", { { "paths", json::Value::array() } }, "." },
        { "join", { { "paths", "a" } }, nullptr,
            "invalid args `paths` for command `join`: invalid type: string \"a\", expected a sequence" },
        { "resolve", { { "paths", { "/foo/bar", "/tmp/file", "baz" } } }, "/tmp/file/baz" },
        // dirname, extname, basename, is_absolute
        { "dirname", { { "path", "a/b/c.txt" } }, "a/b" },
        { "dirname", { { "path", "/" } }, nullptr, "path does not have a parent" },
        { "dirname", { { "path", "" } }, nullptr, "path does not have a parent" },
        { "extname", { { "path", "archive.tar.gz" } }, "gz" },
        { "extname", { { "path", ".profile" } }, nullptr, "path does not have an extension" },
        { "basename", { { "path", "dir/file.txt" }, { "ext", ".txt" } }, "file" },
        { "basename", { { "path", "dir/file.txt" }, { "ext", ".md" } }, "file.txt" },
        { "basename", { { "path", "dir/file.txt" } }, "file.txt" },
        { "basename", { { "path", "a/.." } }, nullptr, "path does not have a basename" },
        { "basename", { { "path", "/" } }, nullptr, "path does not have a basename" },
        { "is_absolute", { { "path", "/x" } }, true },
        { "is_absolute", { { "path", "x/y" } }, false },
    };
    for (const Case& c : cases) {
        testing::Answer answer = call("plugin:path|" + std::string(c.command), c.args);
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        if (c.failure.empty()) {
            ASSERT_TRUE(answer.ok()) << answer.failure();
            EXPECT_EQ(answer.json(), c.result);
        } else {
            // A case that wrongly succeeds shows its JSON here, as failure() then returns
            // "(success: ...)".
            EXPECT_EQ(answer.failure(), c.failure);
        }
    }
}

TEST_F(PathModule, ResolveStartsFromTheCurrentDirectory)
{
    std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(call("plugin:path|resolve", json::Value { { "paths", json::Value::array() } }).json(), current);
    // At the root the prefix is dropped, as "/" + "/x/z" would expect a double slash. The y/..
    // pair cancels, which leaves x/z.
    EXPECT_EQ(call("plugin:path|resolve", json::Value { { "paths", { "x", "./y/../z" } } }).json(),
        (current == "/" ? "" : current) + "/x/z");
}

} // namespace
} // namespace pelmora::commands

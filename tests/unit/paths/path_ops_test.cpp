/*
 * Checks path functions that work on the text of a path, so the tables need no matching files on
 * disk. They pair an input with its expected result, and functions that can fail are compared as
 * strings through shown(), where an error reads "error: " plus its message. resolve() takes the
 * working directory as an argument, which keeps its cases independent of where the tests run.
 */
#include "commands/path_ops.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace pelmora::commands::path {
namespace {

TEST(PathOps, Normalize)
{
    // A relative path drops a leading .., so ../a gives a, but .. and . alone stay as they are. A
    // closing slash is kept. Backslash is an ordinary character within a name, yet a path ending
    // in one gains a slash.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "a/./b/../c/", "a/c/" },
        { "..", ".." },
        { ".", "." },
        { "", "" },
        { "/", "/" },
        { "//", "/" },
        { "./", "./" },
        { "../", "./" },
        { "a/..", "" },
        { "../a", "a" },
        { "/a/../..", "/" },
        { "/../x", "/x" },
        { "a//b", "a/b" },
        { "/a/b/", "/a/b/" },
        { "a\\", "a\\/" },
        { "a/b\\c", "a/b\\c" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(normalize(input), expected) << input;
}

TEST(PathOps, Join)
{
    // A later absolute part does not start over: /a and /b give /a/b. An empty result becomes ".",
    // as for a and "..", and closing slashes go.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "a", "b/", "../c" }, "a/c" },
        { {}, "." },
        { { "", "" }, "." },
        { { "a", "" }, "a" },
        { { "/a", "/b" }, "/a/b" },
        { { "a", ".." }, "." },
        { { "/", "a/" }, "/a" },
        { { "a\\", "b" }, "a\\b" },
        { { "a", "./b", "c/." }, "a/b/c" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(join(input), expected) << ::testing::PrintToString(input);
}

TEST(PathOps, Resolve)
{
    // The last absolute part wins, so /foo/bar is discarded for /tmp/file. Surplus .. components
    // stop at the root, and empty parts add nothing.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "/foo/bar", "/tmp/file", "baz" }, "/tmp/file/baz" },
        { {}, "/work/dir" },
        { { "a/../b" }, "/work/dir/b" },
        { { "../../../.." }, "/" },
        { { "", "x" }, "/work/dir/x" },
        { { "x/", "y" }, "/work/dir/x/y" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(resolve(input, "/work/dir"), expected) << ::testing::PrintToString(input);
}

TEST(PathOps, CurrentDirectoryIsTheProcessOne)
{
    auto current = current_directory();
    // Stops on failure, since reading *current without a value is undefined.
    ASSERT_TRUE(current) << current.error();
    EXPECT_EQ(*current, std::filesystem::current_path().string());
    EXPECT_TRUE(is_absolute(*current));
}

TEST(PathOps, DirnameExtnameBasename)
{
    const std::string no_parent = "error: path does not have a parent";
    const std::string no_extension = "error: path does not have an extension";
    const std::string no_basename = "error: path does not have a basename";
    struct Case {
        std::string path;
        std::string dirname;
        std::string extname;
        std::string basename;
    };
    // An empty string and an error differ: "file." has an empty extension, ".profile" has none.
    // Likewise ".." has an empty parent while "." has no parent.
    const std::vector<Case> cases {
        { "a/b/c.txt", "a/b", "txt", "c.txt" },
        { "archive.tar.gz", "", "gz", "archive.tar.gz" },
        { "/a", "/", no_extension, "a" },
        { "a/b/", "a", no_extension, "b" },
        { "dir.d/file", "dir.d", no_extension, "file" },
        { ".profile", "", no_extension, ".profile" },
        { "a/.profile", "a", no_extension, ".profile" },
        { "file.", "", "", "file." },
        { "a/./b", "a", no_extension, "b" },
        { "a/..", "a", no_extension, no_basename },
        { "..", "", no_extension, no_basename },
        { ".", no_parent, no_extension, no_basename },
        { "", no_parent, no_extension, no_basename },
        { "/", no_parent, no_extension, no_basename },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(shown(dirname(c.path)), c.dirname);
        EXPECT_EQ(shown(extname(c.path)), c.extname);
        EXPECT_EQ(shown(basename(c.path)), c.basename);
    }
}

TEST(PathOps, BasenameCutsAMatchingExtension)
{
    // The extension is given with its dot and cut on a match; .txt minus .txt leaves an empty
    // name, not an error.
    EXPECT_EQ(shown(basename("dir/file.txt", ".txt")), "file");
    EXPECT_EQ(shown(basename("dir/file.txt", ".md")), "file.txt");
    EXPECT_EQ(shown(basename("dir/file.txt", "")), "file.txt");
    EXPECT_EQ(shown(basename("dir/.txt", ".txt")), "");
}

TEST(PathOps, IsAbsoluteAndParentComponents)
{
    EXPECT_TRUE(is_absolute("/x"));
    EXPECT_FALSE(is_absolute("x/y"));
    EXPECT_FALSE(is_absolute(""));
    // Whole components count: ..b and c.. are plain names, while a/../b is caught although it
    // would normalize to b.
    EXPECT_TRUE(has_parent_component("../x"));
    EXPECT_TRUE(has_parent_component("a/../b"));
    EXPECT_TRUE(has_parent_component("a/.."));
    EXPECT_FALSE(has_parent_component("a/..b/c.."));
    EXPECT_FALSE(has_parent_component("a/./b"));
}

} // namespace
} // namespace pelmora::commands::path

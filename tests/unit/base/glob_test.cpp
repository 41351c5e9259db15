#include <gtest/gtest.h>

#include "base/glob.h"

namespace pelmora::glob {
namespace {

struct Case {
    std::string_view pattern;
    std::string_view text;
    bool matches;
};

TEST(Glob, MatchesShellWildcards)
{
    const Case cases[] = {
        // Literal patterns match exactly, case-sensitively.
        { "main", "main", true },
        { "main", "Main", false },
        { "main", "main2", false },
        { "main", "mai", false },
        { "main", "", false },
        { "", "", true },
        { "", "a", false },
        // `*` takes any run, including none; slashes and leading dots are ordinary.
        { "*", "", true },
        { "*", "anything/at all", true },
        { "main*", "main", true },
        { "main*", "main-2", true },
        { "*-view", "main-view", true },
        { "*-view", "main-views", false },
        { "a*b*c", "aXbYbZc", true },
        { "a*b*c", "aXbYbZ", false },
        { "a**b", "ab", true },
        { "*", ".hidden", true },
        { "?hidden", ".hidden", true },
        { "a*c", "a/b/c", true },
        { "a?c", "a/c", true },
        // `?` is one character, counted by code point.
        { "?", "", false },
        { "?", "ab", false },
        { "m?in", "main", true },
        { "?", "\xC3\xA9", true },
        { "??", "\xC3\xA9", false },
        // Bracket expressions.
        { "[abc]", "b", true },
        { "[abc]", "d", false },
        { "[a-c]x", "bx", true },
        { "[a-c]x", "Bx", false },
        { "[!a-c]", "d", true },
        { "[!a-c]", "b", false },
        { "[^a-c]", "d", true },
        { "[]]", "]", true },
        { "[!]]", "]", false },
        { "[!]]", "a", true },
        { "[a-]", "-", true },
        { "[a-]", "b", false },
        { "[\\]]", "]", true },
        { "[c-a]", "b", false },
        { "[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true },
        // An unclosed bracket is literal.
        { "[ab", "[ab", true },
        { "[ab", "a", false },
        { "*[a*[a", "x[ay[a", true },
        { "*[a*[a", "x[ay[b", false },
        { "[", "[", true },
        { "[]", "[]", true },
        { "[!]", "[!]", true },
        { "[a\\]", "[a]", true },
        // Backslash escapes.
        { "\\*", "*", true },
        { "\\*", "a", false },
        { "\\?", "?", true },
        { "\\[a]", "[a]", true },
        { "a\\", "a\\", true },
        { "\\m", "m", true },
        // Stray bytes compare as themselves.
        { "\xFF", "\xFF", true },
        { "?", "\xFF", true },
        { "\xFE", "\xFF", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(matches(c.pattern, c.text), c.matches) << '"' << c.pattern << "\" vs \"" << c.text << '"';
}

// Star backtracking must stay linear in practice, not explode on repeated stars.
TEST(Glob, RepeatedStarsDoNotBacktrackExponentially)
{
    std::string text(10000, 'a');
    EXPECT_FALSE(matches("*a*a*a*a*a*a*a*a*a*b", text));
    EXPECT_TRUE(matches("*a*a*a*a*a*a*a*a*a*a", text));
}

// A long pattern of stars and brackets that never close, against a text that
// almost matches: each bracket is read once, not at every retry of a star.
TEST(Glob, LongPatternsOfUnclosedBracketsAreReadOnce)
{
    std::string pattern;
    while (pattern.size() < 3000)
        pattern += "*[a";
    std::string text;
    while (text.size() < 3000)
        text += "x[a";
    EXPECT_TRUE(matches(pattern, text));
    text.back() = 'b';
    EXPECT_FALSE(matches(pattern, text));
}

} // namespace
} // namespace pelmora::glob

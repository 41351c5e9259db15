#include "base/percent.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

struct DecodeCase {
    std::string_view input;
    std::string_view decoded;
};

TEST(PercentDecodeLossy, DecodesEscapesAndReplacesInvalidUtf8)
{
    const DecodeCase cases[] = {
        { "", "" },
        { "plugin%3Awindow%7Ctitle", "plugin:window|title" },
        { "plugin:window|title", "plugin:window|title" },
        { "%e2%82%ac%F0%9F%92%A9", "\u20AC\U0001F4A9" },
        { "caf\xC3\xA9", "caf\u00E9" },
        // Malformed escapes are kept as they are.
        { "100%", "100%" },
        { "%2", "%2" },
        { "%zz%4", "%zz%4" },
        // Each maximal invalid subsequence becomes one U+FFFD.
        { "%FF", "\uFFFD" },
        { "a%C3", "a\uFFFD" },
        { "%E2%82x", "\uFFFDx" },
        { "%E2%82%41", "\uFFFDA" },
        { "%C0%AF", "\uFFFD\uFFFD" },
        { "%ED%A0%80", "\uFFFD\uFFFD\uFFFD" },
        { "%F4%90%80%80", "\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "\xFF%41", "\uFFFDA" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(percent_decode_lossy(c.input), c.decoded) << c.input;
}

TEST(PercentDecodeLossy, KeepsNulBytes)
{
    EXPECT_EQ(percent_decode_lossy("a%00b"), std::string("a\0b", 3));
}

} // namespace
} // namespace pelmora

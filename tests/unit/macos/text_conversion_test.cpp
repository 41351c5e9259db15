#include "platform/macos/text_conversion.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

using namespace std::string_literals;

TEST(TextConversion, Utf8ToUtf16KeepsNulsAndReplacesWhatIsNotText)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        { "ASCII", "ipc", u"ipc" },
        { "a NUL and the text after it", "a\0b"s, u"a\0b"s },
        { "two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600" },
        { "a lone continuation byte", "a\x80z", u"a\uFFFDz" },
        { "a truncated sequence is one replacement", "\xE2\x82z", u"\uFFFDz" },
        { "an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD" },
        { "an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
        { "past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "a byte that never starts a sequence", "\xFF", u"\uFFFD" },
        { "the end in the middle of a sequence", "ok\xF0\x9F\x98", u"ok\uFFFD" },
    };
    for (const Case& each : cases)
        EXPECT_EQ(utf16_from_utf8(each.bytes), each.units) << each.what;
}

TEST(TextConversion, Utf16ToUtf8KeepsNulsAndReplacesUnpairedSurrogates)
{
    struct Case {
        const char* what;
        std::u16string units;
        std::string bytes;
    };
    const Case cases[] = {
        { "a NUL and the text after it", u"{\"a\":\"\0\"}"s, "{\"a\":\"\0\"}"s },
        { "a pair", u"\U0001F600", "\xF0\x9F\x98\x80" },
        { "a lone high surrogate", u"a\xD83D" "b", "a\xEF\xBF\xBD" "b" },
        { "a lone low surrogate", u"\xDE00", "\xEF\xBF\xBD" },
        { "a high surrogate at the end", u"x\xD83D", "x\xEF\xBF\xBD" },
        { "two high surrogates, then a pair", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80" },
    };
    for (const Case& each : cases)
        EXPECT_EQ(utf8_from_utf16(each.units), each.bytes) << each.what;
}

TEST(TextConversion, ValidTextRoundTrips)
{
    std::string text = "Pelmora \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0tail"s;
    EXPECT_EQ(utf8_from_utf16(utf16_from_utf8(text)), text);
}

} // namespace
} // namespace pelmora::platform::macos

/*
 * Checks how values become JavaScript source: inside single quotes, as a JSON string, or as the
 * reply to a call. A reply is either written directly as a literal or wrapped in JSON.parse, and
 * the tests pin the limits at which that choice flips. Text in quotes must come back unchanged
 * once the script engine has undone the escapes, so the cases compare exact characters.
 */
#include "bridge/event_scripts.h"
#include "bridge/script_literals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora::bridge {
namespace {

TEST(TemplateValue, EscapesWhatWouldEndOrBreakTheLiteral)
{
    struct Case {
        std::string json;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { R"({"pattern":"brownfield"})", R"(JSON.parse('{"pattern":"brownfield"}'))" },
        { R"("it's")", R"(JSON.parse('"it\'s"'))" },
        { R"("a\\b\"c")", R"(JSON.parse('"a\\\\b\\"c"'))" },
        { "{\n\"a\":\r1}", R"(JSON.parse('{\n"a":\r1}'))" },
        { "\"\xE2\x80\xA8|\xE2\x80\xA9\"", R"(JSON.parse('"\u2028|\u2029"'))" },
        { "\"\x01\tx\"", R"(JSON.parse('"\x01\x09x"'))" },
        // Not a line separator: other three-byte characters pass through.
        { "\"\xE2\x80\xA7\xE2\x82\xAC\"", "JSON.parse('\"\xE2\x80\xA7\xE2\x82\xAC\"')" },
        { "\"</script>\"", R"(JSON.parse('"</script>"'))" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(template_value(c.json), c.expected) << c.json;
        // The size is computed separately from the text, so the two must count escapes alike.
        EXPECT_EQ(single_quoted_content_size(c.json), single_quoted_content(c.json).size()) << c.json;
    }
}

TEST(JsonStringLiteral, IsJsonAndSafeAsScript)
{
    EXPECT_EQ(json_string_literal("main"), R"("main")");
    EXPECT_EQ(json_string_literal("a\"b\\c'd\n"), R"("a\"b\\c'd\n")");
    EXPECT_EQ(json_string_literal("x\xE2\x80\xA8y"), R"("x\u2028y")");
    // The byte FF is not valid UTF-8 and is replaced by U+FFFD.
    EXPECT_EQ(json_string_literal("bad\xFF"), "\"bad\xEF\xBF\xBD\"");
}

TEST(SingleQuotedLiteral, QuotesEventNames)
{
    EXPECT_EQ(single_quoted_literal("pelmora://resize"), "'pelmora://resize'");
    EXPECT_EQ(single_quoted_literal("a'b\\c"), R"('a\'b\\c')");
    EXPECT_EQ(single_quoted_literal(""), "''");
}

// The size must be at least 3. For 4, the loop leaves "[1,", the resize cuts the comma and the
// ending makes "[11]"; for 5 nothing is cut and the result is "[1,1]".
std::string json_array_of_size(size_t size)
{
    // "[" + "1," * n + "1]" has 2n + 3 bytes; pad with spaces inside to hit odd and even sizes.
    std::string text = "[";
    while (text.size() + 2 < size)
        text += "1,";
    text.resize(size - 2, ' ');
    text += "1]";
    return text;
}

TEST(ReplySource, SizeRuleBoundary)
{
    // 10240 bytes is the last size written plainly; 10241 is the first to be wrapped.
    const std::string at_threshold = json_array_of_size(10240);
    ASSERT_EQ(at_threshold.size(), 10240u);
    EXPECT_EQ(reply_source(at_threshold), at_threshold);

    const std::string above = json_array_of_size(10241);
    ASSERT_EQ(above.size(), 10241u);
    EXPECT_EQ(reply_source(above), "JSON.parse('" + above + "')");

    std::string object = "{\"k\":\"" + std::string(10240, 'x') + "\"}";
    EXPECT_EQ(reply_source(object), "JSON.parse('" + object + "')");

    // Only objects and arrays are wrapped.
    std::string string = "\"" + std::string(20000, 'x') + "\"";
    EXPECT_EQ(reply_source(string), string);
    // The leading space hides the bracket, so the text does not count as an array despite its
    // size.
    std::string padded = " " + json_array_of_size(20000);
    EXPECT_EQ(reply_source(padded), padded);
}

TEST(ReplySource, WrappingStopsAtTheLongestString)
{
    // The third argument has a cutoff of its own: one more than 1073741821 turns wrapping off.
    EXPECT_TRUE(wraps_in_json_parse(10241, '[', 1073741821));
    EXPECT_FALSE(wraps_in_json_parse(10241, '[', 1073741822));
    EXPECT_FALSE(wraps_in_json_parse(10240, '{', 10240));
    EXPECT_FALSE(wraps_in_json_parse(10241, '"', 10241));
}

TEST(ReplySource, KeepsProtoMembersAndLineSeparatorsIntact)
{
    EXPECT_EQ(reply_source(R"({"__proto__":{"x":1}})"), R"(JSON.parse('{"__proto__":{"x":1}}'))");
    EXPECT_EQ(reply_source(R"([{"\u005f_proto__":1}])"), R"(JSON.parse('[{"\\u005f_proto__":1}]'))");
    EXPECT_EQ(reply_source(R"("__proto__")"), R"("__proto__")");
    EXPECT_EQ(reply_source("[\"\xE2\x80\xA8\"]"), R"(["\u2028"])");
    EXPECT_EQ(reply_source("\"it's\""), "\"it's\"");
}

TEST(ReplySource, BytesAreAnArrayOfByteValues)
{
    const std::vector<uint8_t> bytes = { 0, 1, 127, 255 };
    EXPECT_EQ(reply_source(std::span<const uint8_t>(bytes)), "[0,1,127,255]");
    EXPECT_EQ(reply_source(std::span<const uint8_t>()), "[]");
    // Byte replies follow the same size rule, and this text is past 10240.
    const std::vector<uint8_t> many(4000, 200); // "[200,...]": 16000 bytes
    EXPECT_TRUE(reply_source(std::span<const uint8_t>(many)).starts_with("JSON.parse('[200,200,"));
}

} // namespace
} // namespace pelmora::bridge

/*
 * Holds parse_json_text and scan_member_strings to the same refusals: on broken text both must
 * give the JSON library's own message, and on a NUL byte both name its line and column. The rest
 * checks what survives a parse, above all that repeated keys stay as separate members in document
 * order, and that the scanner collects strings of the top-level object alone.
 */
#include "library_message.h"

#include "bridge/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::bridge {
namespace {

std::string parse_error(std::string_view text)
{
    auto value = parse_json_text(text);
    return value ? "parsed" : value.error();
}

TEST(JsonText, SyntaxErrorsKeepTheParsersMessages)
{
    for (std::string_view text :
        { "", "{", "{cmd", "[1,]", R"({"a" 1})", "01", "1e400", "\"\xff\"", "\"a\nb\"", "{} {}", "tru" }) {
        EXPECT_EQ(parse_error(text), library_message(text)) << text;
        auto scanned = scan_member_strings(text, "a");
        ASSERT_FALSE(scanned) << text;
        EXPECT_EQ(scanned.error(), library_message(text)) << text;
    }
}

TEST(JsonText, RefusesANulByteAnywhere)
{
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL, which a plain literal would lose on conversion
    // to std::string. In the first text `{"a":1}` takes seven columns, so the NUL is at column 8.
    const std::pair<std::string, std::string> cases[] = {
        { "{\"a\":1}\0{\"b\":2}"s, "invalid character NUL at line 1, column 8" },
        { "\0{}"s, "invalid character NUL at line 1, column 1" },
        { "[\"x\0y\"]"s, "invalid character NUL at line 1, column 4" },
        { "{\n\"a\":\n1\0}"s, "invalid character NUL at line 3, column 2" },
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(parse_error(text), message);
        auto scanned = scan_member_strings(text, "a");
        ASSERT_FALSE(scanned);
        EXPECT_EQ(scanned.error(), message);
    }
}

TEST(JsonText, KeepsEveryMemberInDocumentOrder)
{
    auto value
        = parse_json_text(R"({"b":1,"a":{"x":[true,null,"s"]},"b":2.5,"c":-3,"d":18446744073709551615})");
    ASSERT_TRUE(value) << value.error();
    std::vector<std::string> keys;
    for (const auto& [key, member] : value->items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "b", "a", "b", "c", "d" }));
    EXPECT_EQ(value->dump(), R"({"b":1,"a":{"x":[true,null,"s"]},"b":2.5,"c":-3,"d":18446744073709551615})");
    EXPECT_TRUE((*value)["c"].is_number_integer());
    EXPECT_TRUE((*value)["d"].is_number_unsigned());

    EXPECT_EQ(json::repeated_key(*value), "b");
    // A repeated member is an error rather than a choice between its values, while an absent one
    // is a null pointer and no error.
    EXPECT_EQ(json::find_member(*value, "b").error(), "duplicate field `b`");
    EXPECT_EQ(*json::find_member(*value, "c"), &(*value)["c"]);
    EXPECT_EQ(*json::find_member(*value, "z"), nullptr);
}

TEST(JsonText, RepeatedKeyIsTheOneThatRepeatsFirst)
{
    // z appears first, but the second y comes before the second z, so y is the answer.
    auto value = parse_json_text(R"({"z":1,"y":1,"y":2,"z":2})");
    ASSERT_TRUE(value);
    EXPECT_EQ(json::repeated_key(*value), "y");
    EXPECT_EQ(json::repeated_key(*parse_json_text(R"({"a":1,"b":{"a":1}})")), std::nullopt);
}

// An object of many keys is read in one pass (its members are not looked up
// one by one against all before them), keyed or not.
TEST(JsonText, ReadsAnObjectOfManyKeys)
{
    // Comparing each key with all before it would take about five billion comparisons here.
    constexpr size_t count = 100000;
    std::string text = R"({"invokeKey":"k")";
    for (size_t i = 0; i < count; ++i)
        text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";

    auto value = parse_json_text(text);
    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ(value->size(), count + 1);
    EXPECT_EQ(json::repeated_key(*value), std::nullopt);
    auto keys = scan_member_strings(text, "invokeKey");
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, std::vector<std::string> { "k" });
}

TEST(JsonText, ScansOnlyTheTopLevelMember)
{
    // The nested k, the array element and the number 3 are passed over without error, which leaves
    // 1 and 4.
    auto keys = scan_member_strings(R"({"k":"1","o":{"k":"2"},"a":["k"],"k":3,"k":"4"})", "k");
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, (std::vector<std::string> { "1", "4" }));
    EXPECT_TRUE(scan_member_strings(R"(["k","v"])", "k")->empty());
}

} // namespace
} // namespace pelmora::bridge

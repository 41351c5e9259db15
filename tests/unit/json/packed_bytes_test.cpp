// Long arrays of bytes in a call's arguments are kept as their bytes; whatever
// reads them must see exactly the array the page wrote, with the same values
// and the same messages as when every element is a value of its own.

#include "library_message.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "bridge/arguments.h"
#include "bridge/byte_array_text.h"
#include "bridge/json_text.h"
#include "bridge/post_message.h"
#include "bridge/protocol.h"
#include "commands/shapes_image.h"

namespace pelmora::bridge {
namespace {

// "n0,n1,..." for `count` elements: element i is `element(i)`.
std::string elements(size_t count, const std::function<std::string(size_t)>& element)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += element(i);
    }
    return text;
}

std::string byte_list(size_t count)
{
    // 7 shares no factor with 256, so each run of 256 elements holds every byte value once: 0, 7
    // and so on to 252, then 3. Numbers of one, two and three digits are thus mixed.
    return elements(count, [](size_t i) { return std::to_string(i * 7 % 256); });
}

// One element replaced by `bad` in a list of 200 bytes.
std::string with_element(std::string_view bad, size_t at = 150)
{
    // `bad` goes in as raw text, so it need not be a number. At the default place 150 plain bytes
    // come before it, more than the 64 that are enough for packing, so the list looks packable
    // until late.
    return elements(200, [&](size_t i) { return i == at ? std::string(bad) : std::to_string(i % 256); });
}

// A result as text: the value written as JSON, or the message.
template<typename T> std::string outcome(const std::expected<T, std::string>& result)
{
    if (!result)
        return "error: " + result.error();
    // An absent optional stays distinct from an empty array, which gives `value: []`.
    if constexpr (std::is_same_v<T, json::Value>)
        return "value: " + result->dump();
    else if constexpr (std::is_same_v<T, std::optional<std::vector<uint8_t>>>)
        return *result ? "value: " + json::Value(**result).dump() : "absent";
    else if constexpr (std::is_same_v<T, commands::ImageArg>)
        return "image: "
            + (std::holds_alternative<commands::RgbaImage>(result->value)
                    ? json::Value(std::get<commands::RgbaImage>(result->value).rgba).dump()
                    : "rid");
    else
        return "value: " + json::Value(*result).dump();
}

// Every way the `rgba` member of `body_text` is read, as text.
std::vector<std::string> readings(const Body& body)
{
    using Bytes16 = std::array<uint8_t, 16>;
    // Two of these vectors are compared position by position, so the order is part of the result.
    // Beside byte vectors there are wider elements, fixed lengths that the tested lists do not
    // fit, and types that cannot hold an array, since messages must agree as well as values. The
    // last entry reads width, a plain number.
    return {
        outcome(required_arg<std::vector<uint8_t>>(body, "new", "rgba")),
        outcome(optional_arg<std::vector<uint8_t>>(body, "new", "rgba")),
        outcome(required_arg<std::vector<uint32_t>>(body, "new", "rgba")),
        outcome(required_arg<std::vector<double>>(body, "new", "rgba")),
        outcome(required_arg<std::vector<int32_t>>(body, "new", "rgba")),
        outcome(required_arg<Bytes16>(body, "new", "rgba")),
        outcome(required_arg<std::tuple<uint8_t, uint8_t>>(body, "new", "rgba")),
        outcome(required_arg<json::Value>(body, "new", "rgba")),
        outcome(required_arg<std::string>(body, "new", "rgba")),
        outcome(required_arg<uint8_t>(body, "new", "rgba")),
        outcome(required_arg<commands::ImageArg>(body, "set_icon", "rgba")),
        outcome(required_arg<std::vector<uint8_t>>(body, "new", "width")),
    };
}

Body parsed(std::string_view text, PackedBytes packed)
{
    // A parse failure is recorded and a default Value returned, so the caller goes on without
    // dereferencing an error.
    auto value = parse_json_text(text, packed);
    EXPECT_TRUE(value) << value.error();
    return Body { value ? std::move(*value) : json::Value() };
}

TEST(PackedBytes, EveryReaderSeesTheArrayAsWritten)
{
    // The plain lists sit on both sides of 64, the length where packing starts, or put whitespace
    // between numbers. The others hold one element that is not written as a plain byte, some of
    // them close to it, such as -0 or 1.0. The last list ends in an inner array that is itself
    // long enough to pack.
    const std::string cases[] = {
        byte_list(64),
        byte_list(63),
        byte_list(4096),
        " 0 , 255\n,\t1\r," + byte_list(100) + " ",
        with_element("256"),
        with_element("-1"),
        with_element("-0"),
        with_element("1.0"),
        with_element("1e2"),
        with_element("\"7\""),
        with_element("[1]"),
        with_element("{}"),
        with_element("null"),
        with_element("true"),
        with_element("4294967296"),
        with_element("7", 0) + ",[" + byte_list(64) + "]",
    };
    for (const auto& list : cases) {
        std::string text = R"({"width":2,"rgba":[)" + list + "]}";
        EXPECT_EQ(readings(parsed(text, PackedBytes::TopLevelMembers)),
            readings(parsed(text, PackedBytes::Nowhere)))
            << text.substr(0, 80);
    }
}

TEST(PackedBytes, OnlyLongPlainByteArraysOfTheArgumentsArePacked)
{
    std::string long_list = byte_list(64);
    // Only rgba qualifies: short has 63 elements, signed starts with -1, nested holds its array
    // one level too deep, and list holds it as an element and not as the member itself.
    std::string text = R"({"rgba":[)" + long_list + R"(],"short":[)" + byte_list(63) + R"(],"signed":[-1,)"
        + long_list + R"(],"nested":{"rgba":[)" + long_list + R"(]},"list":[[)" + long_list + "]]}";
    auto packed = parse_json_text(text, PackedBytes::TopLevelMembers);
    ASSERT_TRUE(packed) << packed.error();
    EXPECT_TRUE(json::is_packed_bytes((*packed)["rgba"]));
    EXPECT_EQ(json::unpacked((*packed)["rgba"]), json::Value::parse("[" + long_list + "]"));
    for (const char* member : { "short", "signed", "nested", "list" })
        EXPECT_EQ((*packed)[member], json::Value::parse(text)[member]) << member;

    // Elsewhere the tree is the parser's own, also where the arrays were read
    // without their elements.
    auto plain = parse_json_text(text);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, json::Value::parse(text));
    EXPECT_EQ(plain->dump(), json::Value::parse(text).dump());
    // The library's == treats a signed and an unsigned integer of equal value as equal, so the
    // stored type needs its own check.
    EXPECT_TRUE((*plain)["rgba"][0].is_number_unsigned());

    // A top-level array has no members, so TopLevelMembers packs nothing in it.
    std::string array_text = "[[" + long_list + "],[" + long_list + "]]";
    auto top = parse_json_text(array_text, PackedBytes::TopLevelMembers);
    ASSERT_TRUE(top);
    EXPECT_EQ(*top, json::Value::parse(array_text));
}

TEST(PackedBytes, APostMessagePacksThePayloadsMembers)
{
    constexpr std::string_view key = "key";
    std::string list = byte_list(300);
    std::string text = R"({"cmd":"plugin:image|new","callback":1,"error":2,")" + std::string(invoke_key_field)
        + R"(":"key","other":[)" + list + R"(],"payload":{"rgba":[)" + list + R"(],"width":1}})";
    auto call = parse_post_message(text, "https://app.example/", key);
    ASSERT_TRUE(call) << call.error().message;
    const auto& payload = std::get<json::Value>(call->body);
    EXPECT_TRUE(json::is_packed_bytes(payload["rgba"]));
    EXPECT_EQ(required_arg<std::vector<uint8_t>>(call->body, "new", "rgba"),
        json::Value::parse("[" + list + "]").get<std::vector<uint8_t>>());

    // Only the key differs from the call above, so the refusal can come from nothing else.
    auto wrong_key = parse_post_message(text, "https://app.example/", "other key");
    ASSERT_FALSE(wrong_key);
    EXPECT_EQ(wrong_key.error().kind, RequestRefusal::Kind::WrongKey);
}

// The parser reads the text without the elements of its byte arrays; what it
// refuses is still reported where it is in the text the page sent.
TEST(PackedBytes, RefusalsKeepTheirPlaceInTheText)
{
    using namespace std::string_literals;
    std::string list = "[" + byte_list(100) + "]";
    std::string multiline = "[" + elements(100, [](size_t i) { return std::to_string(i) + "\n"; }) + "]";
    for (const std::string& text : {
             R"({"rgba":)" + list + R"(,"width":x})",
             R"({"rgba":)" + multiline + R"(,"width":x})",
             R"({"rgba":)" + multiline + R"(,"width":1,})",
             R"({)" + list + R"(:1})",
             R"({"a":)" + list + list + "}",
             list + " " + list,
             R"({"rgba":)" + multiline + R"(,"s":"\x"})",
             R"({"rgba":)" + list + R"(,"width":)" + "1e400}",
         }) {
        EXPECT_EQ(parse_json_text(text, PackedBytes::TopLevelMembers).error(), library_message(text))
            << text.substr(text.size() - 20);
        // The scanner must report the error even where the text has no member a.
        EXPECT_EQ(scan_member_strings(text, "a").error(), library_message(text));
    }

    // In the second row `{"rgba":` takes 8 columns and the list its own size, so the NUL is at 9
    // plus that size. In the third the bracket ending the list is column 1, and the 129th opening
    // bracket, the first beyond 128 levels, is column 130. A second value after the list is an
    // error too, but the nesting is what gets reported.
    const std::pair<std::string, std::string> refusals[] = {
        { R"({"rgba":)" + multiline + "\0}"s, "invalid character NUL at line 101, column 2" },
        { R"({"rgba":)" + list + "\0}"s,
            fmt::format("invalid character NUL at line 1, column {}", 9 + list.size()) },
        { multiline + std::string(129, '['), "nesting deeper than 128 levels at line 101, column 130" },
    };
    for (const auto& [text, message] : refusals)
        EXPECT_EQ(parse_json_text(text, PackedBytes::TopLevelMembers).error(), message);
}

TEST(PackedBytes, ByteArrayTextIsWhatWritingTheArrayGives)
{
    // Multiples of 13, cut to a byte, reach all 256 values in each run of 256, so 1000 elements
    // cover every one at least three times.
    std::vector<uint8_t> bytes;
    for (unsigned i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 13));
    EXPECT_EQ(write_byte_array_text(bytes), json::Value(bytes).dump());
    EXPECT_EQ(write_byte_array_text({}), "[]");
    // The values sit where the number of digits changes, 9 to 10 and 99 to 100, and at both ends
    // of the range.
    EXPECT_EQ(write_byte_array_text(std::vector<uint8_t> { 0, 9, 10, 99, 100, 255 }), "[0,9,10,99,100,255]");
}

} // namespace
} // namespace pelmora::bridge

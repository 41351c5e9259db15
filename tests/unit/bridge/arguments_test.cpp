/*
 * Checks how a command's arguments are read by key from a call's body, which holds either JSON or
 * raw bytes. Reading gives the typed value or an error text that names the key and the command. An
 * optional argument may be null or missing, but a wrong type or a bytes body is still an error.
 */
#include "bridge/arguments.h"

#include <gtest/gtest.h>

namespace pelmora::bridge {
namespace {

Body json_body(std::string_view text)
{
    return Body { json::Value::parse(text) };
}

TEST(Arguments, ReadsNamedMembers)
{
    auto body = json_body(R"({"label":"main","width":800,"theme":null})");
    EXPECT_EQ(required_arg<std::string>(body, "title", "label"), "main");
    EXPECT_EQ(required_arg<uint32_t>(body, "set_size", "width"), 800u);
    // `value()` throws if reading failed, so these lines also prove that null and a missing key
    // count as success without a value.
    EXPECT_EQ(optional_arg<std::string>(body, "set_theme", "theme").value(), std::nullopt);
    EXPECT_EQ(optional_arg<std::string>(body, "set_theme", "missing").value(), std::nullopt);
    EXPECT_EQ(optional_arg<std::string>(body, "title", "label").value(), "main");
}

TEST(Arguments, WrapsEveryFailureWithKeyAndCommand)
{
    struct Case {
        std::string_view description;
        std::expected<uint32_t, std::string> result;
        std::string_view message;
    };
    const Body bytes = Body { Bytes { 1, 2, 3 } };
    // Values are not converted: the string "7" is refused for a u32. An array body is treated as
    // lacking the key, so `[1]` gives the same message as `{}`.
    const Case cases[] = {
        { "bytes payload", required_arg<uint32_t>(bytes, "from_bytes", "rid"),
            "invalid args `rid` for command `from_bytes`: command from_bytes expected a value for key rid "
            "but the IPC "
            "call used a bytes payload" },
        { "missing", required_arg<uint32_t>(json_body("{}"), "close", "rid"),
            "invalid args `rid` for command `close`: command close missing required key rid" },
        { "not an object", required_arg<uint32_t>(json_body("[1]"), "close", "rid"),
            "invalid args `rid` for command `close`: command close missing required key rid" },
        { "wrong type", required_arg<uint32_t>(json_body(R"({"rid":"7"})"), "close", "rid"),
            "invalid args `rid` for command `close`: invalid type: string \"7\", expected u32" },
        { "null for a required one", required_arg<uint32_t>(json_body(R"({"rid":null})"), "close", "rid"),
            "invalid args `rid` for command `close`: invalid type: null, expected u32" },
    };
    for (const Case& c : cases) {
        // `error()` may be read only when there is no value, so the assertion has to come first.
        ASSERT_FALSE(c.result) << c.description;
        EXPECT_EQ(c.result.error(), c.message) << c.description;
    }

    auto optional_from_bytes = optional_arg<uint32_t>(bytes, "size", "rid");
    ASSERT_FALSE(optional_from_bytes);
    EXPECT_EQ(optional_from_bytes.error(),
        "invalid args `rid` for command `size`: command size expected a value for "
        "key rid but the IPC call used a bytes payload");
    // The number 1 is not accepted as true.
    auto optional_wrong = optional_arg<bool>(json_body(R"({"flag":1})"), "cmd", "flag");
    ASSERT_FALSE(optional_wrong);
    EXPECT_EQ(optional_wrong.error(),
        "invalid args `flag` for command `cmd`: invalid type: integer `1`, expected a boolean");
}

} // namespace
} // namespace pelmora::bridge

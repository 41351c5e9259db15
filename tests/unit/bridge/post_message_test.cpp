#include "bridge/post_message.h"

#include <gtest/gtest.h>

namespace pelmora::bridge {
namespace {

constexpr std::string_view frame = "https://app.pelmora.example/page";
constexpr std::string_view message_key = "k";

TEST(PostMessage, ParsesACall)
{
    auto call = parse_post_message(
        R"({"cmd":"plugin:app|name","callback":1,"error":4294967295,)"
        R"("payload":{"a":[1]},"invokeKey":"k","unknown":true,)"
        R"("options":{"headers":{"Pelmora-Channel-Id":"3"},"customProtocolIpcBlocked":true}})",
        std::string(frame), message_key);
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "plugin:app|name");
    EXPECT_EQ(call->callback, 1u);
    EXPECT_EQ(call->error, 4294967295u);
    EXPECT_EQ(std::get<json::Value>(call->body), json::Value::parse(R"({"a":[1]})"));
    EXPECT_EQ(call->invoke_key, "k");
    EXPECT_EQ(call->page_address, frame);
    ASSERT_EQ(call->headers.size(), 1u);
    EXPECT_EQ(call->headers[0], (std::pair<std::string, std::string> { "Pelmora-Channel-Id", "3" }));
}

TEST(PostMessage, OptionsMayBeAbsentOrNull)
{
    for (std::string_view options :
        { "", R"(,"options":null)", R"(,"options":{})", R"(,"options":{"headers":null})" }) {
        std::string text = R"({"cmd":"c","callback":1,"error":2,"payload":null,"invokeKey":"k")"
            + std::string(options) + "}";
        auto call = parse_post_message(text, std::string(frame), message_key);
        ASSERT_TRUE(call) << options << ": " << call.error().message;
        EXPECT_TRUE(call->headers.empty());
        EXPECT_TRUE(std::get<json::Value>(call->body).is_null());
    }
}

TEST(PostMessage, RefusesMalformedMessages)
{
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    const Case cases[] = {
        { R"({"callback":1,"error":2,"payload":{},"invokeKey":"k"})", "missing field `cmd`" },
        { R"({"cmd":"c","error":2,"payload":{},"invokeKey":"k"})", "missing field `callback`" },
        { R"({"cmd":"c","callback":1,"payload":{},"invokeKey":"k"})", "missing field `error`" },
        { R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k"})", "missing field `payload`" },
        { R"({"cmd":7,"callback":1,"error":2,"payload":{},"invokeKey":"k"})",
            "invalid type: integer `7`, expected a string" },
        { R"({"cmd":"c","callback":-1,"error":2,"payload":{},"invokeKey":"k"})",
            "invalid value: integer `-1`, expected u32" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"k","options":{"headers":{"a b":"x"}}})",
            "invalid header `a b` `x`" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"k","options":{"headers":{"a":"x\ny"}}})",
            "invalid header `a` `x\ny`" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"k","options":{"headers":{"a":1}}})",
            "invalid type: integer `1`, expected a string" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"k","options":{"customProtocolIpcBlocked":1}})",
            "invalid type: integer `1`, expected a boolean" },
        // A member given twice is refused, whichever it is.
        { R"({"cmd":"c","cmd":"d","callback":1,"error":2,"payload":{},"invokeKey":"k"})",
            "duplicate field `cmd`" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"k","invokeKey":"k"})",
            "duplicate field `invokeKey`" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"k","options":{"headers":{"a":"1","a":"2"}}})",
            "duplicate field `a`" },
        // The parser's lexer ends a text at a NUL byte; nothing after one may pass unseen.
        { std::string_view(
              "{\"cmd\":\"c\",\"callback\":1,\"error\":2,\"payload\":{},\"invokeKey\":\"k\"}\0junk", 68),
            "invalid character NUL at line 1, column 64" },
    };
    for (const Case& c : cases) {
        auto call = parse_post_message(c.text, std::string(frame), message_key);
        ASSERT_FALSE(call) << c.text;
        EXPECT_EQ(call.error().kind, RequestRefusal::Kind::Malformed) << c.text;
        EXPECT_EQ(call.error().message, c.message) << c.text;
    }
}

// A text the parser refuses is still answered when it presents the right key,
// wherever the fault lies: the key is found without the parser, and the
// message is the parser's, as the scheme gives it for the same payload.
TEST(PostMessage, RefusesUnreadableTextThatPresentsTheKey)
{
    std::string deep = R"({"cmd":"c","callback":1,"error":2,"payload":)" + std::string(300, '[')
        + std::string(300, ']') + R"(,"invokeKey":"k"})";
    struct Case {
        std::string text;
        std::string_view message_part;
    };
    const Case cases[] = {
        { R"({"cmd":"c","callback":1,"error":2,"payload":{"a":"\ud800"},"invokeKey":"k"})",
            "surrogate U+D800" },
        { R"({"cmd":"e\udc00","callback":1,"error":2,"payload":{},"invokeKey":"k"})", "surrogate U+DC00" },
        { deep, "nesting deeper than 128 levels" },
        { R"({ "invokeKey" : "k", "cmd":)", "line 1, column 28" },
        { R"({"payload":{"s":"\"}\\"},"invokeKey":"k",})", "line 1" },
    };
    for (const Case& c : cases) {
        auto call = parse_post_message(c.text, std::string(frame), message_key);
        ASSERT_FALSE(call) << c.text;
        EXPECT_EQ(call.error().kind, RequestRefusal::Kind::Malformed) << c.text;
        EXPECT_NE(call.error().message.find(c.message_part), std::string::npos) << call.error().message;
    }
}

// A wrong key is refused before the rest of the message is looked at, so a
// foreign page gets no shape messages and costs the host one pass over the text.
TEST(PostMessage, RefusesAWrongKeyBeforeTheShape)
{
    const std::string_view texts[] = {
        R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":"x"})",
        R"({"cmd":7,"invokeKey":"x"})",
        R"({"invokeKey":"k","invokeKey":"x","cmd":"c","callback":1,"error":2,"payload":{}})",
        R"({"invokeKey":"","payload":{"invokeKey":"k"}})",
        // No key, or none that is a string, is no better than a wrong one.
        R"({"cmd":"c","callback":1,"error":2,"payload":{}})",
        R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":7})",
        R"({"cmd":"c","callback":1,"error":2,"payload":{},"invokeKey":null})",
        R"([])",
        R"("k")",
        // Unreadable text is dropped too unless its top-level key is right.
        R"({cmd)",
        R"({"invokeKey":"x",)",
        R"({"payload":{"invokeKey":"k"},"cmd":"\ud800"})",
        R"({"payload":"invokeKey\":\"k\"","cmd":"\ud800"})",
        R"({"invokeKey":"k\u0000","cmd":"\ud800"})",
        R"({"invokeKey":"k","invokeKey":"x","cmd":"\ud800"})",
    };
    for (std::string_view text : texts) {
        auto call = parse_post_message(text, std::string(frame), message_key);
        ASSERT_FALSE(call) << text;
        EXPECT_EQ(call.error().kind, RequestRefusal::Kind::WrongKey) << text;
    }
    // The key of a nested object is not the message's key.
    auto nested = parse_post_message(
        R"({"cmd":"c","callback":1,"error":2,"payload":{"invokeKey":"x"},"invokeKey":"k"})",
        std::string(frame), message_key);
    EXPECT_TRUE(nested) << nested.error().message;
}

} // namespace
} // namespace pelmora::bridge

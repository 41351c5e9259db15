#include "bridge/post_message.h"

#include <gtest/gtest.h>

namespace pelmora::bridge {
namespace {

constexpr std::string_view frame = "https://app.pelmora.example/page";

TEST(PostMessage, ParsesACall)
{
    auto call = parse_post_message(
        R"({"cmd":"plugin:app|name","callback":1,"error":4294967295,)"
        R"("payload":{"a":[1]},"invokeKey":"k","unknown":true,)"
        R"("options":{"headers":{"Pelmora-Channel-Id":"3"},"customProtocolIpcBlocked":true}})",
        std::string(frame));
    ASSERT_TRUE(call) << call.error();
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
        auto call = parse_post_message(text, std::string(frame));
        ASSERT_TRUE(call) << options << ": " << call.error();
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
        { R"([])", "invalid type: sequence, expected struct CallMessage" },
        { R"({"callback":1,"error":2,"payload":{},"invokeKey":"k"})", "missing field `cmd`" },
        { R"({"cmd":"c","error":2,"payload":{},"invokeKey":"k"})", "missing field `callback`" },
        { R"({"cmd":"c","callback":1,"payload":{},"invokeKey":"k"})", "missing field `error`" },
        { R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k"})", "missing field `payload`" },
        { R"({"cmd":"c","callback":1,"error":2,"payload":{}})", "missing field `invokeKey`" },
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
    };
    for (const Case& c : cases) {
        auto call = parse_post_message(c.text, std::string(frame));
        ASSERT_FALSE(call) << c.text;
        EXPECT_EQ(call.error(), c.message) << c.text;
    }
    auto not_json = parse_post_message("{cmd", std::string(frame));
    ASSERT_FALSE(not_json);
    EXPECT_NE(not_json.error().find("line 1, column 2"), std::string::npos) << not_json.error();
}

} // namespace
} // namespace pelmora::bridge

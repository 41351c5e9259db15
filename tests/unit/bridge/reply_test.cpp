/*
 * Follows an answer from a command to the page. A Resolver passes one CallReply to its transport,
 * which may turn it into a scheme response or, for evaluated calls, into a script that runs a page
 * callback. The tests replace the transport with a vector and compare the replies, headers or
 * scripts that reach it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/event_scripts.h"
#include "bridge/resolver.h"
#include "bridge/responders.h"
#include "bridge/scheme_response.h"

namespace pelmora::bridge {
namespace {

// Matches the name exactly, including case, and returns the first hit; nullopt tells an absent
// header from an empty one.
std::optional<std::string> header(const platform::SchemeResponse& response, std::string_view name)
{
    for (const auto& [field, value] : response.headers) {
        if (field == name)
            return value;
    }
    return std::nullopt;
}

std::string body_text(const platform::SchemeResponse& response)
{
    return std::string(response.body.begin(), response.body.end());
}

TEST(SchemeResponse, EncodesEachKindOfAnswer)
{
    struct Case {
        CallReply reply;
        uint16_t status;
        std::optional<std::string> response_status;
        std::string content_type;
        std::string body;
    };
    // A failed command still answers with status 200; only the Pelmora-Response header tells it
    // from a success, and its message is encoded as a JSON string. The raw body needs an explicit
    // length because it starts with a zero byte.
    const Case cases[] = {
        { reply::Json { R"({"a":1})" }, 200, "ok", "application/json", R"({"a":1})" },
        { reply::Raw { { 0, 255, 7 } }, 200, "ok", "application/octet-stream", std::string("\0\xff\x07", 3) },
        { reply::Failure { "Command x not found" }, 200, "error", "application/json",
            R"("Command x not found")" },
        { reply::Failure { "say \"hi\"\n" }, 200, "error", "application/json", R"("say \"hi\"\n")" },
    };
    for (const Case& c : cases) {
        auto response = reply_response(c.reply);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(header(response, "Pelmora-Response"), c.response_status);
        EXPECT_EQ(response.content_type, c.content_type);
        EXPECT_EQ(body_text(response), c.body);
    }
}

TEST(SchemeResponse, EveryResponseCarriesTheCorsHeaders)
{
    const std::pair<std::string_view, platform::SchemeResponse> responses[] = {
        { "reply", reply_response(reply::Json { "null" }) },
        { "preflight", preflight_response() },
        { "405", method_not_allowed_response() },
        { "500", refusal_response("missing Origin header") },
    };
    for (const auto& [what, response] : responses) {
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*") << what;
        // Browsers hide custom headers from cross-origin scripts unless they are exposed, so
        // without this the page could not tell ok from error.
        EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), "Pelmora-Response") << what;
    }

    auto preflight = preflight_response();
    EXPECT_EQ(preflight.status, 200);
    EXPECT_EQ(header(preflight, "Access-Control-Allow-Headers"), "*");
    EXPECT_TRUE(preflight.body.empty());

    auto refused_method = method_not_allowed_response();
    EXPECT_EQ(refused_method.status, 405);
    EXPECT_EQ(refused_method.content_type, "text/plain");
    EXPECT_EQ(body_text(refused_method), "only POST and OPTIONS are allowed");
    EXPECT_FALSE(header(refused_method, "Pelmora-Response"));

    // A refused request differs from a failed command: status 500 and the message as plain text,
    // without JSON quotes.
    auto refused = refusal_response("missing Origin header");
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.content_type, "text/plain");
    EXPECT_EQ(body_text(refused), "missing Origin header");
}

// Collects what a resolver hands to its transport.
struct Answers {
    std::vector<CallReply> replies;
    // The resolver keeps a pointer to this object and may still answer from its destructor, so the
    // Answers must outlive it.
    Resolver resolver()
    {
        return Resolver([this](CallReply reply) { replies.push_back(std::move(reply)); });
    }
};

TEST(Resolver, AnswersAtMostOnce)
{
    Answers answers;
    Resolver resolver = answers.resolver();
    // `std::move` is only a cast here, so the same object can be called again; the first answer
    // wins and the later two are ignored.
    std::move(resolver).resolve(json::Value("first"));
    std::move(resolver).reject("second");
    std::move(resolver).resolve_bytes({ 1 });
    ASSERT_EQ(answers.replies.size(), 1u);
    EXPECT_EQ(std::get<reply::Json>(answers.replies[0]).text, R"("first")");

    // A moved-from resolver is spent too: only the new owner answers.
    Answers moved;
    Resolver original = moved.resolver();
    Resolver owner = std::move(original);
    std::move(original).reject("from the moved-from one");
    std::move(owner).reject("from the owner");
    ASSERT_EQ(moved.replies.size(), 1u);
    EXPECT_EQ(std::get<reply::Failure>(moved.replies[0]).message, "from the owner");
}

TEST(Resolver, DroppedUnansweredItAnswersAFailureUnlessDiscarded)
{
    Answers dropped;
    {
        Resolver resolver = dropped.resolver();
    }
    ASSERT_EQ(dropped.replies.size(), 1u);
    EXPECT_EQ(std::get<reply::Failure>(dropped.replies[0]).message, unanswered_message);

    Answers discarded;
    {
        Resolver resolver = discarded.resolver();
        std::move(resolver).discard();
    }
    EXPECT_TRUE(discarded.replies.empty());
}

TEST(Resolver, DataThatCannotBeWrittenAnswersTheWritersMessage)
{
    Answers answers;
    answers.resolver().resolve(json::Value::array({ "ok", std::string("\xff") }));
    ASSERT_EQ(answers.replies.size(), 1u);
    const auto* failure = std::get_if<reply::Failure>(&answers.replies[0]);
    ASSERT_NE(failure, nullptr);
    // The reply carries the reason the writer gave, but without the JSON library's own exception
    // prefix.
    EXPECT_NE(failure->message.find("invalid UTF-8 byte"), std::string::npos) << failure->message;
    EXPECT_EQ(failure->message.find("[json.exception"), std::string::npos) << failure->message;
}

// An array of JSON text of exactly `size` bytes: "[1,1,...,1]" padded with blanks.
std::string json_array_of_size(size_t size)
{
    // Elements are added two bytes at a time, then a blank fills an odd remainder. Size 5 gives
    // "[1,1]" and size 6 gives "[1,1 ]"; the smallest possible result is "[1]", 3 bytes.
    std::string text = "[1";
    while (text.size() + 2 < size)
        text += ",1";
    while (text.size() + 1 < size)
        text += ' ';
    return text + "]";
}

TEST(EvaluationReply, WrapsLongObjectsAndArraysInJsonParse)
{
    std::vector<std::string> scripts;
    // Callback 5 takes successes and 6 failures. Reading `scripts.back()` straight away relies on
    // the resolver calling the sink before `answer` returns.
    auto evaluate = [&](CallReply reply) {
        evaluation_resolver([&](std::string script) { scripts.push_back(std::move(script)); }, 5, 6)
            .answer(std::move(reply));
        return scripts.back();
    };

    // 10240 bytes is the longest array still written inline; one byte more is wrapped. The text
    // holds no quotes or backslashes, so the expected script can embed it unescaped.
    std::string at_limit = json_array_of_size(10240);
    std::string over_limit = json_array_of_size(10241);
    ASSERT_EQ(at_limit.size(), 10240u);
    ASSERT_EQ(over_limit.size(), 10241u);
    EXPECT_EQ(evaluate(reply::Json { at_limit }), run_callback_script(5, at_limit));
    EXPECT_EQ(
        evaluate(reply::Json { over_limit }), run_callback_script(5, "JSON.parse('" + over_limit + "')"));
    // A long string is not an object or array: never wrapped.
    std::string long_string = "\"" + std::string(20000, 'x') + "\"";
    EXPECT_EQ(evaluate(reply::Json { long_string }), run_callback_script(5, long_string));

    // Raw bytes reach the callback as an array of numbers, since a script can only carry text.
    EXPECT_EQ(evaluate(reply::Raw { { 1, 2, 255 } }), run_callback_script(5, "[1,2,255]"));
    EXPECT_EQ(evaluate(reply::Failure { "it's \"bad\"" }), run_callback_script(6, R"("it's \"bad\"")"));
    // Five evaluations gave five scripts, so destroying an answered resolver adds none.
    EXPECT_EQ(scripts.size(), 5u);
}

} // namespace
} // namespace pelmora::bridge

/*
 * Drives the bridge between pages and commands through a headless shell. A call arrives either as
 * a request on the `ipc` scheme, answered by a response, or as a posted message, answered by a
 * script or by a reply function where one is given. In both cases the invocation key comes first,
 * and a call without it is dropped unanswered; then the origin decides what the command may do.
 * Answers to posted messages need the main thread's posted work to run, so the tests pump the
 * shell until they appear. Channels send small messages in scripts and leave large ones to be
 * fetched.
 */
#include "bridge/bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "app/core_modules.h"
#include "base/url.h"
#include "bridge/event_scripts.h"
#include "bridge/responders.h"
#include "bridge/scripts.h"
#include "commands/menu/state.h"
#include "config/hosted_address.h"
#include "platform/headless/shell_impl.h"

namespace pelmora::bridge {
namespace {

using namespace std::chrono_literals;

// Twenty characters, the length of the key that a real start draws.
constexpr std::string_view key = "0123456789abcdefghij";
// The configured hosted app's origin, e.g. "https://app.pelmora.example".
const std::string hosted_origin = url::parse(config::hosted_address())->origin().serialize();
// The same origin with its default port spelled out.
const std::string hosted_origin_with_port = [] {
    auto address = *url::parse(config::hosted_address());
    std::string port = address.port();
    if (!port.empty())
        return hosted_origin;
    return hosted_origin + (address.scheme() == "https" ? ":443" : ":80");
}();

// The bridge installed on a headless shell with one web view `main` in the
// window `main`, answering as the real client would.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest()
    {
        EXPECT_TRUE(bridge.register_modules(app::core_modules(menus)));
        bridge.install();
        platform::WindowParams window_params;
        window_params.label = "main";
        auto window = shell.create_window(window_params, {});
        platform::WebViewParams webview_params;
        webview_params.label = "main";
        webview_params.url = hosted_origin;
        // The results are dereferenced unchecked, so the fixture relies on the headless shell
        // making both the window and the web view.
        webview = static_cast<platform::headless::WebViewImpl*>(*(*window)->create_webview(webview_params));
    }

    // The defaults describe a call that is accepted. Tests change the origin or the key alone, so
    // a refusal has a single cause.
    static platform::HeaderList headers_for(
        std::string_view origin = hosted_origin, std::string_view presented = key)
    {
        return {
            { "Content-Type", "application/json" },
            { "Pelmora-Invoke-Key", std::string(presented) },
            { "Origin", std::string(origin) },
            { "Pelmora-Callback", "1" },
            { "Pelmora-Error", "2" },
        };
    }

    platform::headless::SchemeCall send(
        platform::headless::InjectedRequest request, platform::WebView* from = nullptr)
    {
        // Null stands for the fixture's web view here, so a test that needs a call without one
        // must go to the shell directly.
        auto call = shell.inject_scheme_request("ipc", from ? from : webview, std::move(request));
        EXPECT_TRUE(call) << call.error();
        return std::move(*call);
    }

    platform::headless::SchemeCall post(
        std::string_view command, platform::HeaderList headers = headers_for(), std::string body = "")
    {
        return send({ .method = "POST",
            .uri = "ipc://localhost/" + std::string(command),
            .headers = std::move(headers),
            .body = std::vector<uint8_t>(body.begin(), body.end()) });
    }

    struct Answer {
        uint16_t status;
        std::string response_status;
        std::string body;
    };

    static Answer answer_of(platform::headless::SchemeCall& call)
    {
        auto response = call.take();
        // Status 0 is no HTTP status, so a missing answer cannot pass for a real one.
        if (!response)
            return { 0, "(no answer)", "" };
        std::string status;
        for (const auto& [name, value] : response->headers)
            if (name == "Pelmora-Response")
                status = value;
        return { response->status, status, std::string(response->body.begin(), response->body.end()) };
    }

    // Runs posted main-thread work until the web view has been sent `count` scripts.
    const std::vector<std::string>& evaluated(size_t count)
    {
        // The deadline turns a script that never comes into a failed check instead of a hang. When
        // nothing was pending, the short sleep gives other threads time to post.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (webview->evaluated_scripts().size() < count && std::chrono::steady_clock::now() < deadline) {
            if (shell.run_pending() == 0)
                std::this_thread::sleep_for(1ms);
        }
        return webview->evaluated_scripts();
    }

    // Members are built in this order and destroyed in reverse: the bridge takes the shell and the
    // context, and the menu state takes the bridge's services, so each must follow what it uses.
    platform::headless::ShellImpl shell;
    config::AppContext context = *config::build_context();
    Bridge bridge { shell, context, std::string(key) };
    std::shared_ptr<commands::menu::MenuState> menus
        = std::make_shared<commands::menu::MenuState>(bridge.services(), [] {});
    platform::headless::WebViewImpl* webview { nullptr };
};

TEST_F(BridgeTest, InstallsTheSecureSchemeAndTheMessageHandler)
{
    EXPECT_TRUE(shell.scheme_is_secure("ipc"));
    EXPECT_TRUE(shell.has_message_handler());
    // Registered modules keep the fixed order, the channel module last.
    const std::vector<std::string_view> fixed_order { "path", "event", "window", "webview", "app",
        "resources", "image", "menu", "__PELMORA_CHANNEL__" };
    const auto& names = bridge.module_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "__PELMORA_CHANNEL__");
    EXPECT_NE(std::ranges::find(names, "app"), names.end());
    auto position = fixed_order.begin();
    for (const std::string& name : names) {
        // The search resumes from the last match, so a name that belongs earlier is not found.
        // After `path` and `app`, for instance, `window` would give the end. Modules may be
        // absent, but those present must keep the order.
        position = std::find(position, fixed_order.end(), name);
        EXPECT_NE(position, fixed_order.end()) << name << " is out of order or unknown";
    }
    auto scripts = bridge.init_scripts("main", "main");
    EXPECT_EQ(scripts,
        assemble_init_scripts(
            { .invoke_key = std::string(key), .window_label = "main", .webview_label = "main" }));
    // The page learns the operating system's name from the invocation script.
    ASSERT_GT(scripts.size(), 1u);
    EXPECT_NE(scripts[1].find(R"(const osName = JSON.parse('"linux"');)"), std::string::npos);
}

TEST_F(BridgeTest, DispatchesCallsOverTheScheme)
{
    struct Case {
        std::string_view uri_path;
        std::string origin;
        std::string_view response_status;
        std::string_view body;
    };
    // The order of the checks shows in the messages: an unknown `set_title` is "not found" for the
    // hosted page but "not allowed by ACL" for another origin. An origin with its default port
    // written out counts as the same origin.
    const Case cases[] = {
        { "plugin%3Aapp%7Cname", hosted_origin, "ok", R"("Pelmora")" },
        { "plugin%3Aapp%7Cversion", hosted_origin, "ok", R"("0.1.0")" },
        { "plugin%3Aapp%7Cpelmora_version", hosted_origin, "ok", R"("0.1.0")" },
        { "plugin%3Aapp%7Cidentifier", hosted_origin, "ok", R"("com.quellbrook.hq.pelmora")" },
        { "plugin%3Aapp%7Cbundle_type", hosted_origin, "ok", "null" },
        { "plugin%3Aapp%7Csupports_multiple_windows", hosted_origin_with_port, "ok", "true" },
        { "plugin%3Aapp%7Cname", "https://other.example", "error",
            R"("Command plugin:app|name not allowed by ACL")" },
        { "plugin%3Awindow%7Cset_title", hosted_origin, "error",
            R"("Command plugin:window|set_title not allowed by ACL")" },
        { "plugin%3Atray%7Cnew", hosted_origin, "error", R"("plugin tray not found")" },
        { "plugin%3Aapp%7Cregister_listener", hosted_origin, "error",
            R"("Command register_listener not found")" },
        { "", hosted_origin, "error", R"("Command  not found")" },
        { "set_title", hosted_origin, "error", R"("Command set_title not found")" },
        { "set_title", "https://other.example", "error", R"("Command set_title not allowed by ACL")" },
    };
    for (const Case& c : cases) {
        auto call = post(c.uri_path, headers_for(c.origin));
        auto answer = answer_of(call);
        // A refused command is still HTTP 200; the `Pelmora-Response` header tells success from
        // failure. Other statuses are for requests that do not become a command call.
        EXPECT_EQ(answer.status, 200) << c.uri_path;
        EXPECT_EQ(answer.response_status, c.response_status) << c.uri_path;
        EXPECT_EQ(answer.body, c.body) << c.uri_path;
        // A call must be answered once, with no second answer after the first.
        EXPECT_EQ(call.extra_answers(), 0);
    }
}

TEST_F(BridgeTest, RefusesOtherMethodsAndMalformedRequests)
{
    // Sent without key or origin and still answered 200, unlike GET, which is refused with 405.
    auto options = send({ .method = "OPTIONS", .uri = "ipc://localhost/anything" });
    EXPECT_EQ(answer_of(options).status, 200);
    auto get = send({ .method = "GET", .uri = "ipc://localhost/plugin%3Aapp%7Cname" });
    auto refused = answer_of(get);
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(refused.body, "only POST and OPTIONS are allowed");

    // Goes past `send()`, which would replace the null web view. The refusal comes before the body
    // is read.
    auto gone = shell.inject_scheme_request("ipc", nullptr,
        { .method = "POST", .uri = "ipc://localhost/plugin%3Aapp%7Cname", .headers = headers_for() });
    ASSERT_TRUE(gone);
    auto gone_answer = answer_of(*gone);
    EXPECT_EQ(gone_answer.status, 500);
    EXPECT_EQ(gone_answer.body, "failed to acquire webview reference");
    EXPECT_EQ(gone->body_reads(), 0);

    auto headers = headers_for();
    std::erase_if(headers, [](const auto& field) { return field.first == "Origin"; });
    auto no_origin = post("plugin%3Aapp%7Cname", headers);
    auto no_origin_answer = answer_of(no_origin);
    EXPECT_EQ(no_origin_answer.status, 500);
    EXPECT_EQ(no_origin_answer.body, "missing Origin header");

    // An unfinished JSON object fails the request itself, so the status is 500 rather than a
    // command error under 200.
    auto bad_json = post("plugin%3Aapp%7Cname", headers_for(), "{");
    EXPECT_EQ(answer_of(bad_json).status, 500);

    auto unreadable = send({ .method = "POST",
        .uri = "ipc://localhost/plugin%3Aapp%7Cname",
        .headers = headers_for(),
        .body_failure = "the engine could not hand the body over" });
    auto unreadable_answer = answer_of(unreadable);
    EXPECT_EQ(unreadable_answer.status, 500);
    EXPECT_EQ(
        unreadable_answer.body, "failed to read the request body: the engine could not hand the body over");
    EXPECT_EQ(unreadable.extra_answers(), 0);
}

TEST_F(BridgeTest, DropsACallWithAWrongKeyWithoutReadingItsBody)
{
    std::string wrong(key);
    // Only the case of the last letter differs, so a comparison that stopped early or ignored case
    // would let this key through.
    wrong.back() = 'J';
    ::testing::internal::CaptureStderr();
    auto call = post("plugin%3Aapp%7Cname", headers_for(hosted_origin, wrong), "{}");
    std::string err = ::testing::internal::GetCapturedStderr();

    // The call is given up without any response, so the page gets no status to read.
    EXPECT_TRUE(call.abandoned());
    EXPECT_EQ(call.body_reads(), 0);
    EXPECT_EQ(err, "pelmora: dropped a call with a wrong invocation key\n");
    EXPECT_EQ(err.find(key), std::string::npos);
}

TEST_F(BridgeTest, AnswersPostMessagesByEvaluation)
{
    auto message = [](std::string_view command, std::string_view presented = key) {
        // Doubled braces are how fmt writes a single one. Success runs callback 10 and refusal
        // runs 11, so the number in the script shows which way the call went.
        return fmt::format(
            R"({{"cmd":"{}","callback":10,"error":11,"payload":{{}},"invokeKey":"{}"}})", command, presented);
    };
    auto* handler_thread_webview = static_cast<platform::WebView*>(webview);

    EXPECT_TRUE(shell.deliver_post_message(
        *handler_thread_webview, message("plugin:app|name"), std::string(hosted_origin) + "/page?x=1"));
    EXPECT_EQ(evaluated(1).back(), run_callback_script(10, R"("Pelmora")"));

    EXPECT_TRUE(shell.deliver_post_message(*webview, message("plugin:app|name"), "https://other.example/"));
    EXPECT_EQ(
        evaluated(2).back(), run_callback_script(11, R"("Command plugin:app|name not allowed by ACL")"));

    // Malformed: only a console message, at once (no reply to answer through).
    EXPECT_TRUE(shell.deliver_post_message(
        *webview, fmt::format(R"({{"cmd":"x","invokeKey":"{}"}})", key), std::string(hosted_origin)));
    EXPECT_EQ(evaluated(3).back(), console_error_script("missing field `callback`"));

    // A wrong key: nothing is evaluated, one line on standard error.
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(
        shell.deliver_post_message(*webview, message("plugin:app|name", "nope"), std::string(hosted_origin)));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "pelmora: dropped a call with a wrong invocation key\n");
    // Gives a late answer time to appear before the count is checked. Three scripts are those of
    // the three earlier messages, so the dropped one added none.
    std::this_thread::sleep_for(20ms);
    shell.run_pending();
    EXPECT_EQ(webview->evaluated_scripts().size(), 3u);
}

TEST_F(BridgeTest, AnswersPostMessagesThroughTheirReplyWhereTheBackendGivesOne)
{
    auto message = [](std::string_view command) {
        return fmt::format(
            R"({{"cmd":"{}","callback":10,"error":11,"payload":{{}},"invokeKey":"{}"}})", command, key);
    };
    std::vector<std::string> replies;
    auto reply = [&](std::string text) { replies.push_back(std::move(text)); };
    // Pumps the shell like `evaluated()`, but waits for replies. It returns a copy, so later
    // replies do not change a result already taken.
    auto replied = [&](size_t count) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (replies.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (shell.run_pending() == 0)
                std::this_thread::sleep_for(1ms);
        }
        return replies;
    };

    EXPECT_TRUE(
        shell.deliver_post_message(*webview, message("plugin:app|name"), std::string(hosted_origin), reply));
    EXPECT_TRUE(
        shell.deliver_post_message(*webview, message("plugin:app|name"), "https://other.example/", reply));
    // The first element tells success from refusal and the second carries the answer, so no
    // callback number is needed.
    EXPECT_EQ(replied(2),
        (std::vector<std::string> {
            R"([true,"Pelmora"])", R"([false,"Command plugin:app|name not allowed by ACL"])" }));
    // A message with the right key that cannot be read or is refused is
    // reported on the page's console and answered as a refusal through its
    // reply, so the page's promise settles.
    const std::pair<std::string, std::string> refused[] = {
        { fmt::format(R"({{"cmd":"x","invokeKey":"{}"}})", key), "missing field `callback`" },
        { fmt::format(R"({{"cmd":"x","callback":10,"error":11,"payload":"\ud800","invokeKey":"{}"}})", key),
            "" },
        { fmt::format(R"({{"cmd":"x","callback":10,"error":11,"payload":{{}},"invokeKey":"{}",)"
                      R"("options":{{"headers":{{"a":"x\ny"}}}}}})",
              key),
            "invalid header `a` `x\ny`" },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        const auto& [text, message] = refused[i];
        EXPECT_TRUE(shell.deliver_post_message(*webview, text, std::string(hosted_origin), reply));
        // Two replies came before this loop, so the first refusal is the third reply. The earlier
        // calls evaluated no scripts, so it is also the first console message.
        auto answers = replied(3 + i);
        ASSERT_EQ(answers.size(), 3 + i) << text;
        auto answer = json::Value::parse(answers.back());
        EXPECT_EQ(answer[0], false);
        EXPECT_EQ(evaluated(1 + i).back(), console_error_script(answer[1].get<std::string>()));
        if (!message.empty())
            EXPECT_EQ(answer[1], message);
        else
            EXPECT_NE(answer[1].get<std::string>().find("surrogate U+D800"), std::string::npos)
                << answers.back();
    }
    // Without the right key, nothing at all: no console message, no reply.
    ::testing::internal::CaptureStderr();
    // No key, no key beside a bad escape, and a wrong key in text that breaks off: all three end
    // as a wrong key, so unreadable text is not reported to a page that has not shown the key.
    for (std::string_view text : { R"({"cmd":"x"})", R"({"cmd":"\ud800"})", R"({"invokeKey":"nope","cmd":)" })
        EXPECT_TRUE(
            shell.deliver_post_message(*webview, std::string(text), std::string(hosted_origin), reply));
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string line = "pelmora: dropped a call with a wrong invocation key\n";
    EXPECT_EQ(err, line + line + line);
    std::this_thread::sleep_for(20ms);
    shell.run_pending();
    // Two answers and three refusals make five replies; the three scripts are the refusals'
    // console messages.
    EXPECT_EQ(replies.size(), 5u);
    EXPECT_EQ(webview->evaluated_scripts().size(), 3u);
}

TEST(ReplyText, FramesEveryKindOfAnswerAsJson)
{
    // JSON is placed in the frame as it is, bytes become an array of numbers, and a failure's text
    // is escaped, including U+2028.
    EXPECT_EQ(reply_text(reply::Json { R"({"a":[1,null]})" }), R"([true,{"a":[1,null]}])");
    EXPECT_EQ(reply_text(reply::Raw { { 0, 7, 255 } }), "[true,[0,7,255]]");
    EXPECT_EQ(reply_text(reply::Failure { "bad \"x\"\n\u2028" }), R"([false,"bad \"x\"\n\u2028"])");
}

TEST_F(BridgeTest, ServesStoredChannelMessagesOnce)
{
    auto& store = *bridge.services().channel_store();
    uint32_t json_id = store.put(reply::Json { R"({"big":true})" });
    uint32_t raw_id = store.put(reply::Raw { { 1, 2, 3 } });

    auto fetch = [&](std::optional<std::string> channel_id, std::string_view origin = hosted_origin) {
        auto headers = headers_for(origin);
        // Written in lower case here and with capitals in the streaming test, so the header's name
        // must match in either case.
        if (channel_id)
            headers.emplace_back("pelmora-channel-id", *channel_id);
        auto call = post("plugin%3A__PELMORA_CHANNEL__%7Cfetch", headers, "null");
        return answer_of(call);
    };
    // Never examined by the access policy, so a remote page may fetch too.
    auto json = fetch(std::to_string(json_id), "https://other.example");
    EXPECT_EQ(json.response_status, "ok");
    EXPECT_EQ(json.body, R"({"big":true})");
    // The first fetch removed the message, so the same id now finds nothing.
    auto again = fetch(std::to_string(json_id));
    EXPECT_EQ(again.response_status, "error");
    EXPECT_EQ(again.body, R"("data not found")");
    // A leading plus sign is accepted in the id, while a minus sign is treated like a missing
    // header below.
    auto raw = fetch("+" + std::to_string(raw_id));
    EXPECT_EQ(raw.body, std::string("\x01\x02\x03"));
    for (std::optional<std::string> bad : { std::optional<std::string> {}, std::optional<std::string> { "x" },
             std::optional<std::string> { "-1" } })
        EXPECT_EQ(fetch(bad).body, R"("missing channel id header")");
}

TEST_F(BridgeTest, StreamsAChannelToThePage)
{
    // With its quotes the text is 9002 bytes, enough for the channel to store it and send a script
    // that fetches it instead of the text itself.
    std::string large = "\"" + std::string(9000, 'y') + "\"";
    {
        // Leaving this block releases the channel, which sends the end script, so three scripts
        // come from two messages.
        auto channel = bridge.services().open_channel(ChannelId { 77 }, "main");
        channel->send_json_text("1");
        channel->send_json_text(large);
    }
    const auto& scripts = evaluated(3);
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0], channel_message_script(77, 0, "1"));
    // The arguments are channel 77, message index 1 and stored id 0, the id that the fetch below
    // asks for. The end script takes the next index, 2.
    EXPECT_EQ(scripts[1], channel_fetch_script(77, 1, 0));
    EXPECT_EQ(scripts[2], channel_end_script(77, 2));

    std::vector<uint8_t> null_body { 'n', 'u', 'l', 'l' };
    auto headers = headers_for();
    headers.emplace_back("Pelmora-Channel-Id", "0");
    auto call = post("plugin%3A__PELMORA_CHANNEL__%7Cfetch", headers, "null");
    EXPECT_EQ(answer_of(call).body, large);
}

} // namespace
} // namespace pelmora::bridge

#pragma once

// The application on the headless shell with the bridge installed and two
// windows made as pages make them: `main` and `side`, each with its own web
// view. Calls go in as `ipc` scheme requests, as a page sends them.

#include "app/application.h"
#include "bridge/event_scripts.h"
#include "bridge/events.h"
#include "config/hosted_address.h"
#include "platform/headless/shell_impl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelmora::events_test {

using namespace std::chrono_literals;

inline constexpr std::string_view test_key = "0123456789abcdefghij";

// The script that delivers an emit to the listeners `ids` of a page.
inline std::string emit_script(std::string_view event, std::string_view payload, std::vector<uint32_t> ids)
{
    return bridge::emit_script(event, payload, ids);
}

struct Answer {
    bool ok { false };
    std::string body; // JSON text
    // Whether it carries deliveries to the calling page's listeners.
    bool carrying { false };
    bool operator==(const Answer&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Answer& answer)
{
    return out << (answer.ok ? "ok " : "error ") << (answer.carrying ? "carrying " : "") << answer.body;
}

// [answer, event, payload, "listener id runs", sequence, [after]]
inline Answer carrying(std::string body)
{
    return { true, std::move(body), true };
}

// The listener ids (as runs) that an answer carries deliveries to; none when
// it carries nothing.
inline std::string carried_ids(const Answer& answer)
{
    return answer.carrying ? json::Value::parse(answer.body).at(3).get<std::string>() : "";
}

inline Answer ok(std::string body)
{
    return { true, std::move(body) };
}

inline Answer error(std::string_view message)
{
    return { false, json::Value(message).dump() };
}

class AppFixture : public ::testing::Test {
protected:
    AppFixture()
    {
        EXPECT_TRUE(app.register_modules());
        app.bridge().install();
        main = make_window("main");
        side = make_window("side");
    }

    static config::WindowConfig record(std::string label)
    {
        config::WindowConfig record;
        record.label = std::move(label);
        std::string address(config::hosted_address());
        record.url
            = { .kind = config::WindowUrl::Kind::External, .value = address, .target = *url::parse(address) };
        return record;
    }

    platform::headless::WebViewImpl* make_window(std::string label)
    {
        auto made = app.windows().create_webview_window(record(label));
        EXPECT_TRUE(made) << made.error();
        return shell.find_webview(label);
    }

    bridge::Events& events() { return app.bridge().services().events(); }

    // Records a listener of `webview` as the listen command does, with the next
    // id. (The grant admits calls from `main` only.)
    uint32_t record_listener(
        platform::WebView* webview, std::string_view event, bridge::TargetDescriptor target)
    {
        uint32_t id = events().next_listener_id();
        events().page_listeners().record(webview->label(), event, id, std::move(target));
        return id;
    }

    // Hands `command` with a JSON body from `from` (main when none) to the
    // scheme handler as the page would, without waiting for its answer.
    std::expected<platform::headless::SchemeCall, std::string> send_request(
        std::string_view command, const json::Value& body, platform::WebView* from = nullptr)
    {
        std::string origin(config::hosted_address());
        origin.pop_back(); // the trailing slash of the path
        std::string text = body.dump();
        std::string path;
        for (char c : command)
            path += c == ':' ? std::string("%3A") : c == '|' ? std::string("%7C") : std::string(1, c);
        return shell.inject_scheme_request("ipc", from ? from : main,
            { .method = "POST",
                .uri = "ipc://localhost/" + path,
                .headers
                = { { "Content-Type", "application/json" }, { "Pelmora-Invoke-Key", std::string(test_key) },
                    { "Origin", origin }, { "Pelmora-Callback", "1" }, { "Pelmora-Error", "2" } },
                .body = std::vector<uint8_t>(text.begin(), text.end()) });
    }

    // Sends `command` with a JSON body from `from` and waits for the answer,
    // running the main-thread work that the command asks for meanwhile.
    Answer call(std::string_view command, const json::Value& body, platform::WebView* from = nullptr)
    {
        auto call = send_request(command, body, from);
        if (!call)
            return error("(not sent: " + call.error() + ")");
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!call->answered() && std::chrono::steady_clock::now() < deadline) {
            if (shell.run_pending() == 0)
                std::this_thread::sleep_for(1ms);
        }
        auto response = call->take(0ms);
        if (!response)
            return error("(no answer)");
        std::string status;
        bool carrying = false;
        for (const auto& [name, value] : response->headers) {
            if (name == "Pelmora-Response")
                status = value;
            carrying = carrying || name == "Pelmora-Delivery";
        }
        return { status == "ok", std::string(response->body.begin(), response->body.end()), carrying };
    }

    // Sends `command` as a post message with a reply from `from` (main when
    // none) and waits for the reply's text; "(no reply)" when none came.
    std::string post(std::string_view command, const json::Value& payload, platform::WebView* from = nullptr)
    {
        return post_message(command, payload, from, true);
    }

    // Sends `command` as a post message without a reply, as a backend that
    // answers by evaluation does, and runs the main-thread work it asks for.
    void post_unreplied(std::string_view command, const json::Value& payload)
    {
        post_message(command, payload, nullptr, false);
    }

    std::string post_message(
        std::string_view command, const json::Value& payload, platform::WebView* from, bool with_reply)
    {
        json::Value message = { { "cmd", command }, { "callback", 1 }, { "error", 2 }, { "payload", payload },
            { "invokeKey", test_key } };
        std::optional<std::string> replied;
        std::string origin(config::hosted_address());
        platform::MessageReply reply;
        if (with_reply)
            reply = [&](std::string text) { replied = std::move(text); };
        if (!shell.deliver_post_message(*(from ? from : main), message.dump(), origin, std::move(reply)))
            return "(not sent)";
        auto deadline = std::chrono::steady_clock::now() + (with_reply ? 10s : 100ms);
        while (!replied && std::chrono::steady_clock::now() < deadline) {
            if (shell.run_pending() == 0)
                std::this_thread::sleep_for(1ms);
        }
        return replied.value_or("(no reply)");
    }

    // The scripts a web view was given after the first `skip`.
    static std::vector<std::string> scripts_of(
        const platform::headless::WebViewImpl* webview, size_t skip = 0)
    {
        const auto& all = webview->evaluated_scripts();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end() };
    }

    // One display at scale 2, so physical and logical pixels differ.
    static platform::MonitorInfo retina()
    {
        return { .name = "retina",
            .size = { 2880, 1800 },
            .position = { 0, 0 },
            .work_area = { { 0, 0 }, { 2880, 1800 } },
            .scale_factor = 2.0 };
    }

    platform::headless::ShellImpl shell { { .monitors = { retina() } } };
    config::AppContext context = *config::build_context();
    app::Application app { shell, context, std::string(test_key) };
    platform::headless::WebViewImpl* main { nullptr };
    platform::headless::WebViewImpl* side { nullptr };
};

} // namespace pelmora::events_test

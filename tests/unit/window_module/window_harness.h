#pragma once

// The window and web view modules on the headless shell, called as the bridge
// calls them once a call is admitted: through the registry, on pool workers,
// with the test's thread pumping the main thread while it waits. Windows are
// made by the window factory, as the application makes them; `main` is open
// with its web view, on one display at scale 2.

#include <chrono>
#include <future>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "base/task_pool.h"
#include "bridge/registry.h"
#include "bridge/services.h"
#include "commands/webview_module.h"
#include "commands/window_module.h"
#include "platform/headless/shell_impl.h"
#include "shell/window_factory.h"

namespace pelmora::commands::testing {

// What a page would see: the answer's JSON, or the failure message.
struct Answer {
    std::variant<json::Value, std::string> value;

    bool ok() const { return value.index() == 0; }
    json::Value json() const
    {
        return ok() ? std::get<json::Value>(value) : json::Value("(failed: " + failure() + ")");
    }
    std::string failure() const
    {
        return ok() ? "(success: " + std::get<json::Value>(value).dump() + ")" : std::get<std::string>(value);
    }
};

inline platform::MonitorInfo retina()
{
    return { .name = "retina",
        .size = { 2880, 1800 },
        .position = { 0, 0 },
        .work_area = { { 0, 50 }, { 2880, 1750 } },
        .scale_factor = 2.0 };
}

class WindowHarness : public ::testing::Test, private bridge::WindowMaker {
protected:
    platform::headless::ShellImpl shell { { .monitors = { retina() } } };
    bridge::Services services { shell };
    tasks::TaskPool pool { 2 };
    bridge::Registry registry { pool, services };
    url::Url frontend_address = *url::parse("https://app.example/");
    shell::WindowFactory factory { shell, {},
        [](std::string_view window, std::string_view webview) {
            return std::vector<std::string> { "bridge for " + std::string(window) + "/"
                + std::string(webview) };
        },
        {} };
    platform::headless::WindowImpl* main { nullptr };

    WindowHarness()
    {
        EXPECT_TRUE(registry.add(window_module()));
        EXPECT_TRUE(registry.add(webview_module()));
        services.set_window_maker(this);
        main = open_webview_window("main");
    }

    static config::WindowConfig record(std::string label)
    {
        config::WindowConfig record;
        record.label = std::move(label);
        record.url = { .kind = config::WindowUrl::Kind::External,
            .value = "https://app.example/",
            .target = *url::parse("https://app.example/") };
        record.title = "title of " + record.label;
        return record;
    }

    platform::headless::WindowImpl* open_webview_window(std::string label)
    {
        auto made = factory.create_webview_window(record(label));
        EXPECT_TRUE(made) << made.error();
        return shell.find_window(label);
    }

    platform::headless::WindowImpl* open_bare_window(std::string label)
    {
        auto made = factory.create_window(record(label));
        EXPECT_TRUE(made) << made.error();
        return shell.find_window(label);
    }

    // Calls `command` ("plugin:window|title") as the page in `webview` of `window`.
    Answer call(std::string command, json::Value body = json::Value::object(), std::string webview = "main",
        std::string window = "main")
    {
        std::promise<bridge::CallReply> reply;
        auto future = reply.get_future();
        bridge::CallRequest request;
        request.command = std::move(command);
        request.body = std::move(body);
        registry.route(bridge::AdmittedCall {
            .request = std::move(request),
            .caller = { .webview_label = std::move(webview), .window_label = std::move(window) },
            .grants = {},
            .resolver
            = bridge::Resolver([&reply](bridge::CallReply answer) { reply.set_value(std::move(answer)); }),
        });
        while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            shell.run_pending();
        bridge::CallReply answer = future.get();
        if (auto* failure = std::get_if<bridge::reply::Failure>(&answer))
            return { failure->message };
        if (auto* text = std::get_if<bridge::reply::Json>(&answer))
            return { json::Value::parse(text->text) };
        return { std::string("(raw bytes)") };
    }

    // The same with the target named in `label`.
    Answer call_on(std::string command, json::Value label, json::Value body = json::Value::object())
    {
        body["label"] = std::move(label);
        return call(std::move(command), std::move(body));
    }

private:
    const url::Url* frontend() const override { return &frontend_address; }
    std::expected<platform::Window*, std::string> create_window(const config::WindowConfig& config) override
    {
        return factory.create_window(config);
    }
    std::expected<platform::WebView*, std::string> create_webview_window(
        const config::WindowConfig& config) override
    {
        return factory.create_webview_window(config);
    }
};

} // namespace pelmora::commands::testing

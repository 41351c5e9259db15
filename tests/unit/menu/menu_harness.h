#pragma once

// The menu module on the headless shell, called as the bridge calls it, with
// one window `main` and its web view `main` open. Quit is counted, window
// events are recorded, and pages' channel messages are read from the scripts
// evaluated in `main`.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/event_scripts.h"
#include "commands/menu_module.h"
#include "platform/headless/params.h"
#include "tests/unit/modules/module_call.h"

namespace pelmora::commands::testing {

class MenuHarness : public ::testing::Test, protected ModuleHarness {
protected:
    MenuHarness()
    {
        EXPECT_TRUE(registry.add(menu_module(menus)));
        shell.set_menu_handler(
            [this](platform::Window& window, uint64_t key) { menus->activate(window, key); });
        auto window = shell.create_window(platform::headless::window_params("main"),
            [this](platform::Window& window, const platform::WindowEvent& event) {
                if (std::holds_alternative<platform::window_event::CloseRequested>(event))
                    window_events.push_back(window.label() + " close requested");
            });
        main_window = static_cast<platform::headless::WindowImpl*>(*window);
        main_view = static_cast<platform::headless::WebViewImpl*>(
            *main_window->create_webview(platform::headless::webview_params("main")));
    }

    using ModuleHarness::call;
    Answer call(std::string command, json::Value body, Caller caller = {})
    {
        return ModuleHarness::call(std::move(command), bridge::Body { std::move(body) }, std::move(caller));
    }

    // `plugin:menu|new` with a handler on callback 7; the [rid, id] answer.
    json::Value made(std::string_view kind, json::Value options = nullptr, Caller caller = {})
    {
        Answer answer = call("plugin:menu|new",
            json::Value {
                { "kind", kind }, { "options", std::move(options) }, { "handler", "__CHANNEL__:7" } },
            caller);
        EXPECT_TRUE(answer.ok()) << answer.failure();
        return answer.ok() ? answer.json() : json::Value::array({ 0, "" });
    }

    static uint32_t rid_of(const json::Value& reference) { return reference[0].get<uint32_t>(); }
    static std::string id_of(const json::Value& reference) { return reference[1].get<std::string>(); }

    // {"rid": .., "kind": ..} plus `more`.
    static json::Value target(
        const json::Value& reference, std::string_view kind, json::Value more = json::Value::object())
    {
        more["rid"] = rid_of(reference);
        more["kind"] = kind;
        return more;
    }

    // The labels of `items`, submenus as "Title[...]" and separators as "-".
    static std::string outline(const std::vector<platform::MenuNode>& items)
    {
        std::string out;
        for (const auto& node : items) {
            if (!out.empty())
                out += ", ";
            out += node.type == platform::MenuNode::Type::Separator ? "-" : node.label;
            if (node.type == platform::MenuNode::Type::Submenu)
                out += "[" + outline(node.children) + "]";
        }
        return out;
    }

    std::string bar_outline() const
    {
        const auto& bar = main_window->menu_bar();
        return bar ? outline(*bar) : "(no bar)";
    }

    // Picks the item at `labels` in the main window's menu bar.
    void pick(std::initializer_list<std::string_view> labels)
    {
        ASSERT_TRUE(main_window->menu_bar());
        const platform::MenuNode* node = platform::headless::find_menu_node(*main_window->menu_bar(), labels);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(shell.activate_menu_item(*main_window, node->key));
        shell.run_pending();
    }

    // What the page in `main` is sent when the item `id` reports its
    // activation on callback 7 as the channel's message `index`.
    static std::string report_of(const std::string& id, uint64_t index = 0)
    {
        return bridge::channel_message_script(7, index, json::Value(id).dump());
    }

    // The scripts evaluated in `main` from the `from`-th on.
    std::vector<std::string> scripts_from(size_t from) const
    {
        const auto& all = main_view->evaluated_scripts();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end() };
    }

    int quits { 0 };
    std::shared_ptr<menu::MenuState> menus = std::make_shared<menu::MenuState>(services, [this] { ++quits; });
    std::vector<std::string> window_events;
    platform::headless::WindowImpl* main_window { nullptr };
    platform::headless::WebViewImpl* main_view { nullptr };
};

} // namespace pelmora::commands::testing

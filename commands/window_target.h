#pragma once

// The window or web view that a window or web view command acts on. `label` absent, null or empty means the
// caller's own; any other label is looked up exactly among the open ones.

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/pages.h"
#include "bridge/services.h"
#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view window_not_found_message = "window not found";
inline constexpr std::string_view webview_not_found_message = "webview not found";

// Main thread. Null when no open window (web view) has the label.
platform::Window* find_window(platform::Shell& shell, std::string_view label);

// The label the call names in `label`, or `caller_label` when it names none.
std::expected<std::string, std::string> target_label(const Invocation& call, std::string_view caller_label);

// Window and web view commands run on the main thread (their rows say so),
// which owns every window and web view: the work is done at once.

// `work` is called as `Outcome work(platform::Window&)` with the target window.
template<typename Work> Outcome on_target_window(const Invocation& call, Work&& work)
{
    auto label = target_label(call, call.window_label);
    if (!label)
        return std::unexpected(std::move(label.error()));
    platform::Window* window = find_window(call.services.shell(), *label);
    if (!window)
        return std::unexpected(std::string(window_not_found_message));
    return work(*window);
}

// The same for web view commands: `Outcome work(platform::WebView&)`.
template<typename Work> Outcome on_target_webview(const Invocation& call, Work&& work)
{
    auto label = target_label(call, call.webview_label);
    if (!label)
        return std::unexpected(std::move(label.error()));
    platform::WebView* webview = bridge::find_webview(call.services.shell(), *label);
    if (!webview)
        return std::unexpected(std::string(webview_not_found_message));
    return work(*webview);
}

} // namespace pelmora::commands

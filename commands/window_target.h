#pragma once

// The window or web view that a window or web view command acts on, and the
// main-thread work done on it. `label` absent, null or empty means the caller's
// own; any other label is looked up exactly among the open ones.

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/main_thread.h"
#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view window_not_found_message = "window not found";
inline constexpr std::string_view webview_not_found_message = "webview not found";

// Main thread. Null when no open window (web view) has the label.
platform::Window* find_window(platform::Shell& shell, std::string_view label);
platform::WebView* find_webview(platform::Shell& shell, std::string_view label);

// The label the call names in `label`, or `caller_label` when it names none.
std::expected<std::string, std::string> target_label(const Invocation& call, std::string_view caller_label);

// Runs `work` on the main thread and answers what it answers. The work owns
// what it uses (captures by value): a worker told to stop gives up waiting,
// and the main thread may still run the work after that.
template<typename Work> Outcome on_main(const Invocation& call, Work work)
{
    auto done = bridge::run_on_main(call.services.shell(), std::move(work));
    if (!done)
        return std::unexpected(std::move(done.error()));
    return std::move(*done);
}

// `work` is called on the main thread as `Outcome work(platform::Window&)` with
// the target window.
template<typename Work> Outcome on_target_window(const Invocation& call, Work work)
{
    auto label = target_label(call, call.window_label);
    if (!label)
        return std::unexpected(std::move(label.error()));
    platform::Shell& shell = call.services.shell();
    return on_main(call, [&shell, label = std::move(*label), work = std::move(work)]() -> Outcome {
        platform::Window* window = find_window(shell, label);
        if (!window)
            return std::unexpected(std::string(window_not_found_message));
        return work(*window);
    });
}

// The same for web view commands: `Outcome work(platform::WebView&)`.
template<typename Work> Outcome on_target_webview(const Invocation& call, Work work)
{
    auto label = target_label(call, call.webview_label);
    if (!label)
        return std::unexpected(std::move(label.error()));
    platform::Shell& shell = call.services.shell();
    return on_main(call, [&shell, label = std::move(*label), work = std::move(work)]() -> Outcome {
        platform::WebView* webview = find_webview(shell, label);
        if (!webview)
            return std::unexpected(std::string(webview_not_found_message));
        return work(*webview);
    });
}

} // namespace pelmora::commands

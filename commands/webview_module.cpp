#include "commands/webview_module.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "bridge/services.h"
#include "commands/shapes.h"
#include "commands/window_record.h"
#include "commands/window_target.h"

namespace pelmora::commands {

namespace {

// A command that does `act` to the target web view and answers null.
template<typename Act>
Command webview_action(std::string_view name, Act act, RunsOn runs_on = RunsOn::main_thread)
{
    return answering(name, runs_on, [act](const Invocation& call) {
        return on_target_webview(call, [&act](platform::WebView& webview) -> Outcome {
            act(webview);
            return nullptr;
        });
    });
}

template<typename Read> Command webview_query(std::string_view name, Read read)
{
    return answering(name, RunsOn::main_thread, [read](const Invocation& call) {
        return on_target_webview(
            call, [&read](platform::WebView& webview) -> Outcome { return read(webview); });
    });
}

// A setter reads `value` as T (std::optional<T> where null is allowed) and
// hands it to `apply(webview, value)`; `apply` may fail.
template<typename T, typename Apply> Command webview_setter(std::string_view name, Apply apply)
{
    return answering(
        name, RunsOn::main_thread,
        [apply](const Invocation& call, const T& value) -> Outcome {
            return on_target_webview(call, [&](platform::WebView& webview) { return apply(webview, value); });
        },
        arg_for<T>("value"));
}

Outcome get_all_webviews(const Invocation& call)
{
    json::Value entries = json::Value::array();
    for (platform::Window* window : call.services.shell().windows()) {
        for (platform::WebView* webview : window->webviews())
            entries.push_back({ { "window_label", window->label() }, { "label", webview->label() } });
    }
    return entries;
}

// A window made together with its one web view (by the settings at start or by
// create_webview_window) holds a web view of its own label; web views cannot
// come into a window any other way here, as create_webview is not available.
bool made_with_its_webview(platform::Window& window)
{
    return std::ranges::any_of(
        window.webviews(), [&](platform::WebView* webview) { return webview->label() == window.label(); });
}

Outcome reparent(const Invocation& call, const std::string& into)
{
    platform::Shell& shell = call.services.shell();
    return on_target_webview(call, [&](platform::WebView& webview) -> Outcome {
        platform::Window* target = find_window(shell, into);
        if (!target)
            return std::unexpected(std::string(window_not_found_message));
        if (made_with_its_webview(webview.window()) || made_with_its_webview(*target))
            return std::unexpected(std::string(cannot_reparent_message));
        webview.reparent(*target);
        return nullptr;
    });
}

Outcome set_zoom(platform::WebView& webview, double factor)
{
    // A factor of zero or below has no page size to show.
    if (!(factor > 0))
        return std::unexpected(fmt::format("invalid zoom factor {}: it must be above zero", factor));
    webview.set_zoom(factor);
    return nullptr;
}

} // namespace

Module webview_module()
{
    std::vector<Command> commands {
        answering("get_all_webviews", RunsOn::main_thread, get_all_webviews),
        webview_query("webview_position", [](platform::WebView& v) { return write_point(v.position()); }),
        webview_query("webview_size", [](platform::WebView& v) { return write_extent(v.size()); }),
        webview_setter<Position>("set_webview_position",
            [](platform::WebView& v, const Position& position) -> Outcome {
                v.set_position(to_logical(position, v.window().scale_factor()));
                return nullptr;
            }),
        webview_setter<Size>("set_webview_size",
            [](platform::WebView& v, const Size& size) -> Outcome {
                v.set_size(to_logical(size, v.window().scale_factor()));
                return nullptr;
            }),
        webview_setter<bool>("set_webview_auto_resize",
            [](platform::WebView& v, bool value) -> Outcome {
                v.set_auto_resize(value);
                return nullptr;
            }),
        webview_action("set_webview_focus", [](platform::WebView& v) { v.focus(); }),
        webview_setter<double>("set_webview_zoom", set_zoom),
        webview_setter<std::optional<platform::Rgba>>("set_webview_background_color",
            [](platform::WebView& v, const std::optional<platform::Rgba>& color) -> Outcome {
                v.set_background_color(color);
                return nullptr;
            }),
        webview_action("webview_show", [](platform::WebView& v) { v.show(); }),
        webview_action("webview_hide", [](platform::WebView& v) { v.hide(); }),
        // Nothing may touch the web view after it is closed, and the engine's
        // handler of the call may be the web view's own: out of it.
        webview_action(
            "webview_close", [](platform::WebView& v) { v.close(); }, RunsOn::main_loop),
        webview_action("clear_all_browsing_data", [](platform::WebView& v) { v.clear_browsing_data(); }),
        // The print dialog may run a loop of its own: not inside the engine's handler.
        webview_action(
            "print", [](platform::WebView& v) { v.print(); }, RunsOn::main_loop),
        // Moves the web view, which may be the caller, out of its window.
        answering("reparent", RunsOn::main_loop, reparent, arg<std::string>("window")),
        answering("create_webview_window", RunsOn::main_thread,
            [](const Invocation& call) { return create_from_options(call, true); }),
        answering("create_webview", RunsOn::main_thread,
            [](const Invocation&) -> Outcome {
                return std::unexpected(std::string(create_webview_unavailable_message));
            }),
    };
    return Module(std::string(webview_module_name), std::move(commands));
}

} // namespace pelmora::commands

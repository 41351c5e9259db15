/*
 * Builds the window module's query commands, which answer with JSON. Most are made by window_query
 * or monitor_query, which wrap a small reader so that it runs on the main thread with the target
 * window that on_target_window hands it. monitor_from_point takes arguments and does that wrapping
 * itself, while get_all_windows needs no target. A failure is returned as an unexpected string and
 * kept apart from null, the answer when there is no such monitor.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "bridge/services.h"
#include "commands/shapes.h"
#include "commands/window_commands.h"
#include "commands/window_target.h"

namespace pelmora::commands {

namespace {

inline constexpr std::string_view monitor_failed_message = "runtime error: failed to get monitor";
inline constexpr std::string_view cursor_failed_message = "runtime error: failed to get cursor position";

// Pairs a command name with the const member function that answers it, so that a yes-or-no query
// is one table row rather than a lambda of its own.
struct StateQuery {
    std::string_view name;
    bool (platform::Window::*query)() const;
};

constexpr std::array<StateQuery, 12> state_queries { {
    { "is_enabled", &platform::Window::is_enabled },
    { "is_visible", &platform::Window::is_visible },
    { "is_resizable", &platform::Window::is_resizable },
    { "is_focused", &platform::Window::is_focused },
    { "is_maximized", &platform::Window::is_maximized },
    { "is_minimized", &platform::Window::is_minimized },
    { "is_fullscreen", &platform::Window::is_fullscreen },
    { "is_always_on_top", &platform::Window::is_always_on_top },
    { "is_closable", &platform::Window::is_closable },
    { "is_minimizable", &platform::Window::is_minimizable },
    { "is_maximizable", &platform::Window::is_maximizable },
    { "is_decorated", &platform::Window::is_decorated },
} };

// A command that answers what `read` makes of the target window.
template<typename Read> Command window_query(std::string_view name, Read read)
{
    // The handler keeps its own copy of read, since it is called after this function has returned.
    return answering(name, RunsOn::main_thread, [read](const Invocation& call) {
        return on_target_window(call, [&read](platform::Window& window) -> Outcome { return read(window); });
    });
}

// Monitor queries need an open target window too, though most do not use it.
template<typename Read> Command monitor_query(std::string_view name, Read read)
{
    return answering(name, RunsOn::main_thread, [read](const Invocation& call) {
        platform::Shell& shell = call.services.shell();
        return on_target_window(call, [&](platform::Window& window) { return read(shell, window); });
    });
}

json::Value monitor_or_null(const std::optional<platform::MonitorInfo>& monitor)
{
    // Having no monitor is an ordinary answer here, not a failure.
    return monitor ? write_monitor(*monitor) : json::Value(nullptr);
}

bool contains(const platform::MonitorInfo& monitor, double x, double y)
{
    double left = monitor.position.x;
    double top = monitor.position.y;
    // The left and top edges belong to the monitor, the right and bottom ones do not, so monitors
    // side by side never both claim a point. With one at x 0 of width 1920 and the next starting
    // at 1920, x 1919.5 falls in the first and 1920 in the second.
    return x >= left && x < left + monitor.size.width && y >= top && y < top + monitor.size.height;
}

Outcome monitor_from_point(const Invocation& call, double x, double y)
{
    platform::Shell& shell = call.services.shell();
    return on_target_window(call, [&](platform::Window&) -> Outcome {
        auto monitors = shell.monitors();
        // A running display has at least one monitor: none means the list could not be read.
        if (monitors.empty())
            return std::unexpected(std::string(monitor_failed_message));
        auto found
            = std::ranges::find_if(monitors, [&](const auto& monitor) { return contains(monitor, x, y); });
        // The first match in the shell's order wins if monitors overlap. A point outside every
        // monitor, such as one in a gap between them, answers null.
        return found == monitors.end() ? json::Value(nullptr) : write_monitor(*found);
    });
}

// Goes straight to the shell's windows without on_target_window, so the answer does not depend on
// which window the call means. With no windows the array is empty.
Outcome get_all_windows(const Invocation& call)
{
    json::Value labels = json::Value::array();
    for (platform::Window* window : call.services.shell().windows())
        labels.push_back(window->label());
    return labels;
}

} // namespace

std::vector<Command> window_query_commands()
{
    std::vector<Command> commands;
    // query is copied out of the row, so the reader holds just a member pointer and no reference
    // to the loop variable.
    for (const StateQuery& state : state_queries)
        commands.push_back(window_query(state.name,
            [query = state.query](platform::Window& window) { return json::Value((window.*query)()); }));

    commands.push_back(
        window_query("inner_size", [](platform::Window& w) { return write_extent(w.inner_size()); }));
    commands.push_back(
        window_query("outer_size", [](platform::Window& w) { return write_extent(w.outer_size()); }));
    commands.push_back(
        window_query("inner_position", [](platform::Window& w) { return write_point(w.inner_position()); }));
    commands.push_back(
        window_query("outer_position", [](platform::Window& w) { return write_point(w.outer_position()); }));
    commands.push_back(
        window_query("scale_factor", [](platform::Window& w) { return json::Value(w.scale_factor()); }));
    commands.push_back(window_query("title", [](platform::Window& w) { return json::Value(w.title()); }));
    commands.push_back(window_query("theme", [](platform::Window& w) { return write_theme(w.theme()); }));

    commands.push_back(
        monitor_query("current_monitor", [](platform::Shell&, platform::Window& window) -> Outcome {
            return monitor_or_null(window.current_monitor());
        }));
    commands.push_back(
        monitor_query("primary_monitor", [](platform::Shell& shell, platform::Window&) -> Outcome {
            return monitor_or_null(shell.primary_monitor());
        }));
    commands.push_back(
        monitor_query("available_monitors", [](platform::Shell& shell, platform::Window&) -> Outcome {
            auto monitors = shell.monitors();
            // An empty list fails here for the same reason as in monitor_from_point, so a page
            // never receives an empty array.
            if (monitors.empty())
                return std::unexpected(std::string(monitor_failed_message));
            json::Value all = json::Value::array();
            for (const auto& monitor : monitors)
                all.push_back(write_monitor(monitor));
            return all;
        }));
    commands.push_back(answering(
        "monitor_from_point", RunsOn::main_thread, monitor_from_point, arg<double>("x"), arg<double>("y")));
    commands.push_back(
        monitor_query("cursor_position", [](platform::Shell& shell, platform::Window&) -> Outcome {
            auto position = shell.cursor_position();
            // Unlike a missing monitor, a position that cannot be had is a failure, so the caller
            // gets either a point or an error, not null.
            if (!position)
                return std::unexpected(std::string(cursor_failed_message));
            return write_point(*position);
        }));
    commands.push_back(answering("get_all_windows", RunsOn::main_thread, get_all_windows));
    return commands;
}

} // namespace pelmora::commands

#include <array>
#include <cstdint>
#include <string_view>

#include "commands/window_commands.h"
#include "commands/window_target.h"

namespace pelmora::commands {

namespace {

// A command that does `act` to the target window and answers null.
template<typename Act>
Command window_action(std::string_view name, Act act, RunsOn runs_on = RunsOn::main_thread)
{
    return answering(name, runs_on, [act](const Invocation& call) {
        return on_target_window(call, [&act](platform::Window& window) -> Outcome {
            act(window);
            return nullptr;
        });
    });
}

void toggle_maximize(platform::Window& window)
{
    if (window.is_maximized())
        window.unmaximize();
    else
        window.maximize();
}

// To the middle of the work area of the window's monitor, the whole window
// (frame included) counted, in physical pixels rounded toward zero.
void center(platform::Window& window)
{
    auto monitor = window.current_monitor();
    if (!monitor)
        return;
    platform::PhysicalSize outer = window.outer_size();
    const platform::PhysicalRect& area = monitor->work_area;
    int64_t x = area.position.x + (static_cast<int64_t>(area.size.width) - outer.width) / 2;
    int64_t y = area.position.y + (static_cast<int64_t>(area.size.height) - outer.height) / 2;
    double scale = window.scale_factor();
    window.set_outer_position({ static_cast<double>(x) / scale, static_cast<double>(y) / scale });
}

struct Switch {
    std::string_view name;
    void (platform::Window::*apply)(bool);
};

constexpr std::array<Switch, 18> switches { {
    { "set_resizable", &platform::Window::set_resizable },
    { "set_maximizable", &platform::Window::set_maximizable },
    { "set_minimizable", &platform::Window::set_minimizable },
    { "set_closable", &platform::Window::set_closable },
    { "set_decorations", &platform::Window::set_decorations },
    { "set_shadow", &platform::Window::set_shadow },
    { "set_always_on_top", &platform::Window::set_always_on_top },
    { "set_always_on_bottom", &platform::Window::set_always_on_bottom },
    { "set_visible_on_all_workspaces", &platform::Window::set_visible_on_all_workspaces },
    { "set_content_protected", &platform::Window::set_content_protected },
    { "set_skip_taskbar", &platform::Window::set_skip_taskbar },
    { "set_fullscreen", &platform::Window::set_fullscreen },
    { "set_simple_fullscreen", &platform::Window::set_simple_fullscreen },
    { "set_enabled", &platform::Window::set_enabled },
    { "set_focusable", &platform::Window::set_focusable },
    { "set_cursor_visible", &platform::Window::set_cursor_visible },
    { "set_cursor_grab", &platform::Window::set_cursor_grab },
    { "set_ignore_cursor_events", &platform::Window::set_ignore_cursor_events },
} };

Command switch_command(const Switch& entry)
{
    return answering(
        entry.name, RunsOn::main_thread,
        [apply = entry.apply](const Invocation& call, bool value) -> Outcome {
            return on_target_window(call, [&](platform::Window& window) -> Outcome {
                (window.*apply)(value);
                return nullptr;
            });
        },
        arg<bool>("value"));
}

} // namespace

std::vector<Command> window_action_commands()
{
    std::vector<Command> commands {
        window_action("center", center),
        window_action("show", [](platform::Window& w) { w.show(); }),
        window_action("hide", [](platform::Window& w) { w.hide(); }),
        window_action("minimize", [](platform::Window& w) { w.minimize(); }),
        window_action("unminimize", [](platform::Window& w) { w.unminimize(); }),
        window_action("maximize", [](platform::Window& w) { w.maximize(); }),
        window_action("unmaximize", [](platform::Window& w) { w.unmaximize(); }),
        window_action("toggle_maximize", toggle_maximize),
        // What a double click on a drag region does: nothing to a window the
        // user could not maximize with its own controls.
        window_action("internal_toggle_maximize",
            [](platform::Window& w) {
                if (w.is_resizable() && w.is_maximizable())
                    toggle_maximize(w);
            }),
        window_action("set_focus", [](platform::Window& w) { w.set_focus(); }),
        window_action("start_dragging", [](platform::Window& w) { w.start_dragging(); }),
        // The close request may destroy the window before it returns: nothing
        // may touch it afterwards. Both may destroy the calling web view, so
        // they run out of the engine's handler of the call.
        window_action(
            "close", [](platform::Window& w) { w.request_close(); }, RunsOn::main_loop),
        window_action(
            "destroy", [](platform::Window& w) { w.destroy(); }, RunsOn::main_loop),
    };
    for (const Switch& entry : switches)
        commands.push_back(switch_command(entry));
    return commands;
}

} // namespace pelmora::commands

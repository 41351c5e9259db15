#include "commands/app_windows.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "bridge/services.h"
#include "commands/answering.h"
#include "commands/shapes_window.h"

namespace pelmora::commands {

namespace {

// The windows that app_hide made invisible, by label; touched only on the main
// thread. app_show brings back these and no others, so a window that was hidden
// on purpose before app_hide stays hidden, as the system's Hide and Unhide do.
struct HiddenWindows {
    std::set<std::string, std::less<>> labels;
};

Command app_hide(std::shared_ptr<HiddenWindows> hidden)
{
    return answering("app_hide", RunsOn::main_thread, [hidden](const Invocation& call) -> Outcome {
        for (platform::Window* window : call.services.shell().windows()) {
            if (!window->is_visible())
                continue;
            // Added to, not replaced: a second app_hide must not forget the
            // windows the first one hid.
            hidden->labels.insert(window->label());
            window->hide();
        }
        return nullptr;
    });
}

Command app_show(std::shared_ptr<HiddenWindows> hidden)
{
    return answering("app_show", RunsOn::main_thread, [hidden](const Invocation& call) -> Outcome {
        for (platform::Window* window : call.services.shell().windows()) {
            if (hidden->labels.contains(window->label()))
                window->show();
        }
        hidden->labels.clear();
        return nullptr;
    });
}

Outcome set_app_theme(const Invocation& call, std::optional<ThemeArg> theme)
{
    std::optional<platform::Theme> chosen;
    if (theme)
        chosen = theme->theme;
    for (platform::Window* window : call.services.shell().windows())
        window->set_theme(chosen);
    return nullptr;
}

// A Linux desktop has no dock icon to show or hide: the taskbar lists windows,
// which the window module's set_skip_taskbar governs. Nothing changes, so the
// focused window keeps the focus.
Outcome set_dock_visibility(const Invocation&, bool)
{
    return nullptr;
}

} // namespace

std::vector<Command> app_window_commands()
{
    auto hidden = std::make_shared<HiddenWindows>();
    return {
        app_hide(hidden),
        app_show(hidden),
        answering("set_app_theme", RunsOn::main_thread, set_app_theme, optional_arg<ThemeArg>("theme")),
        answering("set_dock_visibility", RunsOn::main_thread, set_dock_visibility, arg<bool>("visible")),
    };
}

} // namespace pelmora::commands

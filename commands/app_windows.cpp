#include "commands/app_windows.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "bridge/main_thread.h"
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

Outcome on_main(const Invocation& call, std::function<void(platform::Shell&)> work)
{
    platform::Shell& shell = call.services.shell();
    auto done = bridge::run_on_main(shell, [&shell, &work] { work(shell); });
    if (!done)
        return std::unexpected(std::move(done.error()));
    return nullptr;
}

Command app_hide(std::shared_ptr<HiddenWindows> hidden)
{
    return answering("app_hide", [hidden](const Invocation& call) {
        return on_main(call, [&hidden](platform::Shell& shell) {
            for (platform::Window* window : shell.windows()) {
                if (!window->is_visible())
                    continue;
                // Added to, not replaced: a second app_hide must not forget the
                // windows the first one hid.
                hidden->labels.insert(window->label());
                window->hide();
            }
        });
    });
}

Command app_show(std::shared_ptr<HiddenWindows> hidden)
{
    return answering("app_show", [hidden](const Invocation& call) {
        return on_main(call, [&hidden](platform::Shell& shell) {
            for (platform::Window* window : shell.windows()) {
                if (hidden->labels.contains(window->label()))
                    window->show();
            }
            hidden->labels.clear();
        });
    });
}

Outcome set_app_theme(const Invocation& call)
{
    auto theme = call.optional_arg<ThemeArg>("theme");
    if (!theme)
        return std::unexpected(std::move(theme.error()));
    std::optional<platform::Theme> chosen;
    if (*theme)
        chosen = (*theme)->theme;
    return on_main(call, [chosen](platform::Shell& shell) {
        for (platform::Window* window : shell.windows())
            window->set_theme(chosen);
    });
}

// A Linux desktop has no dock icon to show or hide: the taskbar lists windows,
// which the window module's set_skip_taskbar governs. Nothing changes, so the
// focused window keeps the focus.
Outcome set_dock_visibility(const Invocation& call)
{
    auto visible = call.arg<bool>("visible");
    if (!visible)
        return std::unexpected(std::move(visible.error()));
    return nullptr;
}

} // namespace

std::vector<Command> app_window_commands()
{
    auto hidden = std::make_shared<HiddenWindows>();
    return {
        app_hide(hidden),
        app_show(hidden),
        answering("set_app_theme", set_app_theme),
        answering("set_dock_visibility", set_dock_visibility),
    };
}

} // namespace pelmora::commands

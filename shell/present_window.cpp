/*
 * Chooses the open window that stands for the application and brings it to the user. The choice
 * can be null while presenting takes a reference, so test it in between.
 */
#include "shell/present_window.h"

#include "config/settings.h"

namespace pelmora::shell {

platform::Window* window_to_present(platform::Shell& shell)
{
    auto windows = shell.windows();
    for (platform::Window* window : windows) {
        if (window->label() == config::main_window_label)
            return window;
    }
    return windows.empty() ? nullptr : windows.front();
}

void present_window(platform::Window& window)
{
    if (!window.is_visible())
        window.show();
    if (window.is_minimized())
        window.unminimize();
    window.set_focus();
}

} // namespace pelmora::shell

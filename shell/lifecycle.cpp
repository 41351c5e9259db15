#include "shell/lifecycle.h"

#include <algorithm>

namespace pelmora::shell {

bool close_refused(std::string_view)
{
    return false;
}

Lifecycle::Lifecycle(platform::Shell& shell)
    : shell_(shell)
{
}

void Lifecycle::on_window_event(platform::Window& window, const platform::WindowEvent& event)
{
    if (std::holds_alternative<platform::window_event::CloseRequested>(event)) {
        if (!close_refused(window.label()))
            window.destroy(); // `window` dangles from here on
        return;
    }
    if (std::holds_alternative<platform::window_event::Destroyed>(event)) {
        // Whether the backend has already dropped the window from its list or
        // not, only the others count.
        auto open = shell_.windows();
        bool others = std::ranges::any_of(open, [&](platform::Window* other) { return other != &window; });
        if (!others)
            shell_.exit(0);
    }
}

} // namespace pelmora::shell

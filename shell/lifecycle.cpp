#include "shell/lifecycle.h"

#include "shell/host_events.h"

#include <algorithm>

namespace pelmora::shell {

Lifecycle::Lifecycle(platform::Shell& shell, bridge::Events& events)
    : shell_(shell)
    , events_(events)
{
}

void Lifecycle::on_window_event(platform::Window& window, const platform::WindowEvent& event)
{
    if (std::holds_alternative<platform::window_event::CloseRequested>(event)) {
        // A page that listens for this window's close requests as the window
        // decides when it goes; either way the pages hear of the request.
        bool refused = page_keeps_open(events_, window.label());
        raise(events_, raised_for(window, event));
        if (!refused)
            window.destroy(); // `window` dangles from here on
        return;
    }
    raise(events_, raised_for(window, event));
    if (std::holds_alternative<platform::window_event::Destroyed>(event)) {
        // Whether the backend has already dropped the window from its list or
        // not, only the others count.
        auto open = shell_.windows();
        bool others = std::ranges::any_of(open, [&](platform::Window* other) { return other != &window; });
        if (!others)
            shell_.exit(0);
    }
}

void Lifecycle::on_created(platform::Window& window, platform::WebView* webview)
{
    raise(events_, window_created_event(window.label()));
    if (webview)
        raise(events_, webview_created_event(webview->label()));
}

} // namespace pelmora::shell

#pragma once

// What the application does with a window's close request and destruction,
// and what it tells pages about its windows: an unrefused close request
// destroys the window, the end of the last window ends the event loop with
// status 0, and every window event becomes a host event for pages.

#include "bridge/events.h"
#include "platform/shell.h"

namespace pelmora::shell {

class Lifecycle {
public:
    // `events` must outlive the lifecycle.
    Lifecycle(platform::Shell& shell, bridge::Events& events);

    // The part of a window's event handler that keeps windows alive or lets them go.
    void on_window_event(platform::Window& window, const platform::WindowEvent& event);

    // A window was made, with its web view when `webview` is not null.
    void on_created(platform::Window& window, platform::WebView* webview);

private:
    platform::Shell& shell_;
    bridge::Events& events_;
};

} // namespace pelmora::shell

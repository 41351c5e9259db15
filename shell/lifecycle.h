#pragma once

// What the application does over the lives of its windows and web views: an
// unrefused close request destroys the window, the end of the last window
// ends the event loop with status 0, every window event becomes a host event
// for pages, a page whose content process died starts afresh, and the
// resource tables go with their owners.

#include "bridge/events.h"
#include "bridge/resource_tables.h"
#include "platform/shell.h"

namespace pelmora::shell {

class Lifecycle {
public:
    // `events` and `resources` must outlive the lifecycle.
    Lifecycle(platform::Shell& shell, bridge::Events& events, bridge::ResourceTables& resources);

    // The part of a window's event handler that keeps windows alive or lets them go.
    void on_window_event(platform::Window& window, const platform::WindowEvent& event);

    // What happens to a web view on its own: closed, moved, its page lost.
    void on_webview_event(platform::WebView& webview, const platform::WebViewEvent& event);

    // A window was made, with its web view when `webview` is not null.
    void on_created(platform::Window& window, platform::WebView* webview);

    // The exit event: the event loop has stopped, for whatever reason. Main
    // thread. Answers how many resources the tables released.
    size_t on_exit();

private:
    // A web view that is gone or starts afresh: its tables and its delivery
    // order go.
    void forget_webview(std::string_view label);

    platform::Shell& shell_;
    bridge::Events& events_;
    bridge::ResourceTables& resources_;
};

} // namespace pelmora::shell

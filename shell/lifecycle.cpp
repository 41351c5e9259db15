#include "shell/lifecycle.h"

#include "shell/host_events.h"

#include <algorithm>

namespace pelmora::shell {

Lifecycle::Lifecycle(platform::Shell& shell, bridge::Events& events, bridge::ResourceTables& resources)
    : shell_(shell)
    , events_(events)
    , resources_(resources)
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
    if (std::holds_alternative<platform::window_event::Destroyed>(event)) {
        // The window's web views went with it, and with them their tables.
        for (platform::WebView* webview : window.webviews())
            forget_webview(webview->label());
        resources_.on_window_destroyed(window.label());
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

void Lifecycle::on_webview_event(platform::WebView& webview, const platform::WebViewEvent& event)
{
    namespace we = platform::webview_event;
    if (std::holds_alternative<we::Closed>(event)) {
        forget_webview(webview.label());
    } else if (std::holds_alternative<we::Moved>(event)) {
        resources_.on_webview_moved(webview.label(), webview.window().label());
    } else if (std::holds_alternative<we::ContentProcessEnded>(event)) {
        // The page starts afresh at the address it had, with the host scripts
        // injected again. Pages are told nothing.
        std::string address = webview.url();
        if (address.empty())
            webview.reload();
        else
            webview.load_url(address);
    }
}

void Lifecycle::on_created(platform::Window& window, platform::WebView* webview)
{
    // A new owner starts with an empty table, even when a command that was
    // still running for a former owner of the label added to it after that
    // owner had gone.
    resources_.on_window_destroyed(window.label());
    if (webview)
        forget_webview(webview->label());
    raise(events_, window_created_event(window.label()));
    if (webview)
        raise(events_, webview_created_event(webview->label()));
}

void Lifecycle::forget_webview(std::string_view label)
{
    resources_.on_webview_destroyed(label);
    events_.forget_webview(label);
}

size_t Lifecycle::on_exit()
{
    // The application has no exit listeners of its own: the exit event is the
    // emptying of every table (the application's, every window's and every
    // web view's).
    return resources_.clear_all();
}

} // namespace pelmora::shell

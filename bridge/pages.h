#pragma once

// Running scripts in pages from any thread. Web views belong to the main
// thread, so a script is posted there and given to the web view with that label
// if it still exists.

#include <functional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace pelmora::bridge {

// Takes one script for one page; callable from any thread.
using ScriptSink = std::function<void(std::string script)>;

// The web view with `label` among every window's web views, or null. Main thread.
platform::WebView* find_webview(platform::Shell& shell, std::string_view label);

class Pages {
public:
    explicit Pages(platform::Shell& shell)
        : shell_(shell)
    {
    }

    // Any thread. Scripts for one web view run in the order they were given.
    // Nothing happens when the web view is gone or the event loop has ended.
    void evaluate(std::string webview_label, std::string script) const;

    ScriptSink sink_for(std::string webview_label) const;

    platform::Shell& shell() const { return shell_; }

private:
    platform::Shell& shell_;
};

} // namespace pelmora::bridge

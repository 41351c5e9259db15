#pragma once

// How the window-creating commands reach the application's window factory,
// which sits above the bridge and the commands. Main thread only, except
// frontend(), which never changes.

#include <expected>
#include <string>

#include "base/url.h"
#include "config/window_config.h"
#include "platform/shell.h"

namespace pelmora::bridge {

class WindowMaker {
public:
    virtual ~WindowMaker() = default;

    // The base that app paths in a record's `url` resolve against, or null
    // for the root of the app's own content.
    virtual const url::Url* frontend() const = 0;

    // A bare window, without a web view; the label rules apply.
    virtual std::expected<platform::Window*, std::string> create_window(const config::WindowConfig&) = 0;
    // A window with one web view of its label and the page bridge installed.
    virtual std::expected<platform::WebView*, std::string> create_webview_window(const config::WindowConfig&)
        = 0;
};

} // namespace pelmora::bridge

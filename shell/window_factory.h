#pragma once

// Windows and web views made from window settings records: the `main` window
// at start and the windows that pages create. Main thread only.

#include "config/window_config.h"
#include "platform/shell.h"

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::shell {

// The native window a record describes. `icon` is used because records carry
// none of their own. Placement and overflow use the monitors `shell` reports.
platform::WindowParams window_params(
    const config::WindowConfig& config, platform::ImageView icon, const platform::Shell& shell);

// The web view a record describes, with the scripts to inject at document start.
platform::WebViewParams webview_params(
    const config::WindowConfig& config, std::vector<std::string> init_scripts);

class WindowFactory {
public:
    // The host scripts for a web view about to be created.
    using InitScripts = std::function<std::vector<std::string>(
        std::string_view window_label, std::string_view webview_label)>;

    // Told of every window made here once it exists, with its web view if it
    // was made with one (then once both exist).
    using Created = std::function<void(platform::Window& window, platform::WebView* webview)>;

    WindowFactory(platform::Shell& shell, platform::ImageView default_icon, InitScripts init_scripts,
        platform::WindowEventHandler on_window_event, Created on_created = {});

    // A bare window, without a web view.
    std::expected<platform::Window*, std::string> create_window(const config::WindowConfig& config);
    // A window with one web view of the same label. If the web view cannot be
    // made, the window is destroyed again: no half-made window stays behind.
    std::expected<platform::WebView*, std::string> create_webview_window(const config::WindowConfig& config);

    // The address a web view made here was opened with (its origin answers
    // requests of the app's own content scheme).
    std::optional<std::string> opened_address(std::string_view webview_label) const;

private:
    std::expected<platform::Window*, std::string> create_bare_window(const config::WindowConfig& config);

    platform::Shell& shell_;
    platform::ImageView default_icon_;
    InitScripts init_scripts_;
    platform::WindowEventHandler on_window_event_;
    Created on_created_;
    std::map<std::string, std::string, std::less<>> opened_addresses_;
};

} // namespace pelmora::shell

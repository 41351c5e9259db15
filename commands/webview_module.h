#pragma once

// The `webview` module: the 17 commands that read and change web views. Every
// command with a `label` names a web view (absent, null or empty: the caller).

#include <string_view>

#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view webview_module_name = "webview";

inline constexpr std::string_view cannot_reparent_message = "cannot reparent when using a WebviewWindow";
// create_webview always fails with this: web views join existing windows only
// in an unstable build of the window shell, which this client is not.
inline constexpr std::string_view create_webview_unavailable_message
    = "create_webview needs the window shell's `unstable` build option, which this client is built without";

// internal_toggle_devtools is not served: there are no developer tools.
Module webview_module();

} // namespace pelmora::commands

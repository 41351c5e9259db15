#pragma once

// The `options` of the window-creating commands (window create, webview
// create_webview_window): a window settings record, read as the settings'
// window entries are, and handed to the application's window maker.

#include <expected>
#include <string>

#include "commands/answering.h"
#include "config/window_config.h"

namespace pelmora::commands {

// The record in `options`. A reading error is an argument error of the command.
std::expected<config::WindowConfig, std::string> options_record(const Invocation& call);

// The record of `options` made into a window (`with_webview`: with its web view
// and the page bridge) on the main thread; answers null.
Outcome create_from_options(const Invocation& call, bool with_webview);

} // namespace pelmora::commands

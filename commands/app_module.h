#pragma once

// The `app` module: what the application says about itself, and what acts on
// the application as a whole.

#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view app_module_name = "app";

// name, version, pelmora_version, identifier, bundle_type,
// supports_multiple_windows, default_window_icon, app_show, app_hide,
// set_app_theme, set_dock_visibility, fetch_data_store_identifiers and
// remove_data_store. register_listener and remove_listener are not served:
// there are no application events to listen for on this platform.
Module app_module();

} // namespace pelmora::commands

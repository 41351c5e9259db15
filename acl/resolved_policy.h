#pragma once

// The policy this program runs with, already resolved from its one grant
// (`main-capability`: windows [main], no web views, permissions [core:default], no
// remote addresses). A unit test re-resolves core:default through the catalogue and
// compares, so this table and the catalogue cannot drift apart.

#include <array>
#include <string_view>

#include "acl/grant.h"

namespace pelmora::acl {

inline constexpr std::string_view grant_name = "main-capability";

namespace resolved {
inline constexpr std::array<std::string_view, 1> main_window_patterns { "main" };

inline constexpr std::array<CommandGrant, 1> main_window_grants { {
    { GrantContext { GrantContext::Kind::Local, {} }, main_window_patterns, {}, std::nullopt },
} };

// Ordered byte-wise by command string.
inline constexpr std::array<CommandEntry, 92> allowed_commands { {
    { "plugin:app|bundle_type", main_window_grants },
    { "plugin:app|identifier", main_window_grants },
    { "plugin:app|name", main_window_grants },
    { "plugin:app|pelmora_version", main_window_grants },
    { "plugin:app|register_listener", main_window_grants },
    { "plugin:app|remove_listener", main_window_grants },
    { "plugin:app|supports_multiple_windows", main_window_grants },
    { "plugin:app|version", main_window_grants },
    { "plugin:event|emit", main_window_grants },
    { "plugin:event|emit_to", main_window_grants },
    { "plugin:event|listen", main_window_grants },
    { "plugin:event|unlisten", main_window_grants },
    { "plugin:image|from_bytes", main_window_grants },
    { "plugin:image|from_path", main_window_grants },
    { "plugin:image|new", main_window_grants },
    { "plugin:image|rgba", main_window_grants },
    { "plugin:image|size", main_window_grants },
    { "plugin:menu|append", main_window_grants },
    { "plugin:menu|create_default", main_window_grants },
    { "plugin:menu|get", main_window_grants },
    { "plugin:menu|insert", main_window_grants },
    { "plugin:menu|is_checked", main_window_grants },
    { "plugin:menu|is_enabled", main_window_grants },
    { "plugin:menu|items", main_window_grants },
    { "plugin:menu|new", main_window_grants },
    { "plugin:menu|popup", main_window_grants },
    { "plugin:menu|prepend", main_window_grants },
    { "plugin:menu|remove", main_window_grants },
    { "plugin:menu|remove_at", main_window_grants },
    { "plugin:menu|set_accelerator", main_window_grants },
    { "plugin:menu|set_as_app_menu", main_window_grants },
    { "plugin:menu|set_as_help_menu_for_nsapp", main_window_grants },
    { "plugin:menu|set_as_window_menu", main_window_grants },
    { "plugin:menu|set_as_windows_menu_for_nsapp", main_window_grants },
    { "plugin:menu|set_checked", main_window_grants },
    { "plugin:menu|set_enabled", main_window_grants },
    { "plugin:menu|set_icon", main_window_grants },
    { "plugin:menu|set_text", main_window_grants },
    { "plugin:menu|text", main_window_grants },
    { "plugin:path|basename", main_window_grants },
    { "plugin:path|dirname", main_window_grants },
    { "plugin:path|extname", main_window_grants },
    { "plugin:path|is_absolute", main_window_grants },
    { "plugin:path|join", main_window_grants },
    { "plugin:path|normalize", main_window_grants },
    { "plugin:path|resolve", main_window_grants },
    { "plugin:path|resolve_directory", main_window_grants },
    { "plugin:resources|close", main_window_grants },
    { "plugin:tray|get_by_id", main_window_grants },
    { "plugin:tray|new", main_window_grants },
    { "plugin:tray|remove_by_id", main_window_grants },
    { "plugin:tray|set_icon", main_window_grants },
    { "plugin:tray|set_icon_as_template", main_window_grants },
    { "plugin:tray|set_icon_with_as_template", main_window_grants },
    { "plugin:tray|set_menu", main_window_grants },
    { "plugin:tray|set_show_menu_on_left_click", main_window_grants },
    { "plugin:tray|set_temp_dir_path", main_window_grants },
    { "plugin:tray|set_title", main_window_grants },
    { "plugin:tray|set_tooltip", main_window_grants },
    { "plugin:tray|set_visible", main_window_grants },
    { "plugin:webview|get_all_webviews", main_window_grants },
    { "plugin:webview|internal_toggle_devtools", main_window_grants },
    { "plugin:webview|webview_position", main_window_grants },
    { "plugin:webview|webview_size", main_window_grants },
    { "plugin:window|activity_name", main_window_grants },
    { "plugin:window|available_monitors", main_window_grants },
    { "plugin:window|current_monitor", main_window_grants },
    { "plugin:window|cursor_position", main_window_grants },
    { "plugin:window|get_all_windows", main_window_grants },
    { "plugin:window|inner_position", main_window_grants },
    { "plugin:window|inner_size", main_window_grants },
    { "plugin:window|internal_toggle_maximize", main_window_grants },
    { "plugin:window|is_always_on_top", main_window_grants },
    { "plugin:window|is_closable", main_window_grants },
    { "plugin:window|is_decorated", main_window_grants },
    { "plugin:window|is_enabled", main_window_grants },
    { "plugin:window|is_focused", main_window_grants },
    { "plugin:window|is_fullscreen", main_window_grants },
    { "plugin:window|is_maximizable", main_window_grants },
    { "plugin:window|is_maximized", main_window_grants },
    { "plugin:window|is_minimizable", main_window_grants },
    { "plugin:window|is_minimized", main_window_grants },
    { "plugin:window|is_resizable", main_window_grants },
    { "plugin:window|is_visible", main_window_grants },
    { "plugin:window|monitor_from_point", main_window_grants },
    { "plugin:window|outer_position", main_window_grants },
    { "plugin:window|outer_size", main_window_grants },
    { "plugin:window|primary_monitor", main_window_grants },
    { "plugin:window|scale_factor", main_window_grants },
    { "plugin:window|scene_identifier", main_window_grants },
    { "plugin:window|theme", main_window_grants },
    { "plugin:window|title", main_window_grants },
} };
} // namespace resolved

inline constexpr AccessPolicy compiled_policy { resolved::allowed_commands, {}, false };

} // namespace pelmora::acl

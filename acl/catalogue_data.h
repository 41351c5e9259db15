#pragma once

// The permission catalogue as constant tables. Per manifest: its commands (bare names,
// once each, in byte order), from which its allow- and deny- permissions follow
// (acl/permission_pairs.h), and the members of its default set in stored order. The
// compiler checks the order, the pairs and that every member names something
// (acl/catalogue.h); the resolved policy is computed from these tables
// (acl/resolved_policy.h).

#include <array>
#include <span>
#include <string_view>

#include "acl/permission.h"
#include "acl/permission_pairs.h"

namespace pelmora::acl::catalogue_data {

// core: no commands of its own; its default set gathers the module default sets.
inline constexpr auto core_default_members = std::to_array<std::string_view>({
    "core:path:default",
    "core:event:default",
    "core:window:default",
    "core:webview:default",
    "core:app:default",
    "core:image:default",
    "core:resources:default",
    "core:menu:default",
    "core:tray:default",
});

inline constexpr auto app_commands = std::to_array<std::string_view>({
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "pelmora_version",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "supports_multiple_windows",
    "version",
});
inline constexpr auto app_default_members = std::to_array<std::string_view>({
    "allow-version",
    "allow-name",
    "allow-pelmora-version",
    "allow-identifier",
    "allow-bundle-type",
    "allow-register-listener",
    "allow-remove-listener",
    "allow-supports-multiple-windows",
});

inline constexpr auto event_commands = std::to_array<std::string_view>({
    "emit",
    "emit_to",
    "listen",
    "unlisten",
});
inline constexpr auto event_default_members = std::to_array<std::string_view>({
    "allow-listen",
    "allow-unlisten",
    "allow-emit",
    "allow-emit-to",
});

inline constexpr auto image_commands = std::to_array<std::string_view>({
    "from_bytes",
    "from_path",
    "new",
    "rgba",
    "size",
});
inline constexpr auto image_default_members = std::to_array<std::string_view>({
    "allow-new",
    "allow-from-bytes",
    "allow-from-path",
    "allow-rgba",
    "allow-size",
});

inline constexpr auto menu_commands = std::to_array<std::string_view>({
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
});
inline constexpr auto menu_default_members = std::to_array<std::string_view>({
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
});

inline constexpr auto path_commands = std::to_array<std::string_view>({
    "basename",
    "dirname",
    "extname",
    "is_absolute",
    "join",
    "normalize",
    "resolve",
    "resolve_directory",
});
inline constexpr auto path_default_members = std::to_array<std::string_view>({
    "allow-resolve-directory",
    "allow-resolve",
    "allow-normalize",
    "allow-join",
    "allow-dirname",
    "allow-extname",
    "allow-basename",
    "allow-is-absolute",
});

inline constexpr auto resources_commands = std::to_array<std::string_view>({
    "close",
});
inline constexpr auto resources_default_members = std::to_array<std::string_view>({
    "allow-close",
});

inline constexpr auto tray_commands = std::to_array<std::string_view>({
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
});
inline constexpr auto tray_default_members = std::to_array<std::string_view>({
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
});

inline constexpr auto webview_commands = std::to_array<std::string_view>({
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
});
inline constexpr auto webview_default_members = std::to_array<std::string_view>({
    "allow-get-all-webviews",
    "allow-webview-position",
    "allow-webview-size",
    "allow-internal-toggle-devtools",
});

inline constexpr auto window_commands = std::to_array<std::string_view>({
    "activity_name",
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "scene_identifier",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
});
inline constexpr auto window_default_members = std::to_array<std::string_view>({
    "allow-get-all-windows",
    "allow-scale-factor",
    "allow-inner-position",
    "allow-outer-position",
    "allow-inner-size",
    "allow-outer-size",
    "allow-is-fullscreen",
    "allow-is-minimized",
    "allow-is-maximized",
    "allow-is-focused",
    "allow-is-decorated",
    "allow-is-resizable",
    "allow-is-maximizable",
    "allow-is-minimizable",
    "allow-is-closable",
    "allow-is-visible",
    "allow-is-enabled",
    "allow-title",
    "allow-current-monitor",
    "allow-primary-monitor",
    "allow-monitor-from-point",
    "allow-available-monitors",
    "allow-cursor-position",
    "allow-theme",
    "allow-is-always-on-top",
    "allow-activity-name",
    "allow-scene-identifier",
    "allow-internal-toggle-maximize",
});

inline constexpr auto log_commands = std::to_array<std::string_view>({
    "log",
});
inline constexpr auto log_default_members = std::to_array<std::string_view>({
    "allow-log",
});

inline constexpr std::string_view default_set_identifier = "default";

template<const auto& commands>
constexpr ModuleManifest manifest(std::string_view key, std::span<const std::string_view> default_members)
{
    return { key, PermissionSetDef { default_set_identifier, default_members }, permission_pairs<commands>,
        {} };
}

inline constexpr std::array<std::string_view, 0> no_commands {};

// Ordered byte-wise by key.
inline constexpr std::array manifests {
    manifest<no_commands>("core", core_default_members),
    manifest<app_commands>("core:app", app_default_members),
    manifest<event_commands>("core:event", event_default_members),
    manifest<image_commands>("core:image", image_default_members),
    manifest<menu_commands>("core:menu", menu_default_members),
    manifest<path_commands>("core:path", path_default_members),
    manifest<resources_commands>("core:resources", resources_default_members),
    manifest<tray_commands>("core:tray", tray_default_members),
    manifest<webview_commands>("core:webview", webview_default_members),
    manifest<window_commands>("core:window", window_default_members),
    manifest<log_commands>("log", log_default_members),
};

} // namespace pelmora::acl::catalogue_data

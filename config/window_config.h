#pragma once

// The window settings record: one window and its web view, as the compiled-in window list
// and the window-creating commands describe them. Every field has its default here, so a
// value-initialised record is what an empty JSON object reads as.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/url.h"
#include "platform/types.h"

namespace pelmora::config {

// What a window's web view loads.
struct WindowUrl {
    enum class Kind {
        External, // an absolute http or https address, loaded unchanged
        CustomScheme, // an absolute address of any other scheme, loaded unchanged
        App, // a path within the app's content, resolved against the frontend address
    };
    Kind kind { Kind::App };
    std::string value { "index.html" }; // the text as written in the record
    url::Url target; // the address the web view loads
};

// `preventOverflow` as an object: shrink to fit the usable area less this margin.
struct OverflowMargin {
    uint32_t width { 0 };
    uint32_t height { 0 };
    bool operator==(const OverflowMargin&) const = default;
};
// true/false, or a margin.
using PreventOverflow = std::variant<bool, OverflowMargin>;

enum class TitleBarMode {
    Visible,
    Transparent,
    Overlay,
};

// Window material effects, in the order of their names (see effect_names).
enum class Effect {
    AppearanceBased,
    Light,
    Dark,
    MediumLight,
    UltraDark,
    Titlebar,
    Selection,
    Menu,
    Popover,
    Sidebar,
    HeaderView,
    Sheet,
    WindowBackground,
    HudWindow,
    FullScreenUI,
    Tooltip,
    ContentBackground,
    UnderWindowBackground,
    UnderPageBackground,
    Mica,
    MicaDark,
    MicaLight,
    Tabbed,
    TabbedDark,
    TabbedLight,
    Blur,
    Acrylic,
};

enum class EffectState {
    FollowsWindowActiveState,
    Active,
    Inactive,
};

struct EffectList {
    std::vector<Effect> effects;
    std::optional<EffectState> state;
    std::optional<double> radius;
    std::optional<platform::Rgba> color;
};

enum class BackgroundThrottling {
    Disabled,
    Suspend,
    Throttle,
};

enum class ScrollBarStyle {
    Default,
    FluentOverlay,
};

inline constexpr std::string_view default_window_title = "Untitled";

struct WindowConfig {
    std::string label { "main" };
    bool create { true };
    WindowUrl url;
    std::optional<std::string> user_agent;
    bool drag_drop_enabled { true };
    bool center { false };
    std::optional<double> x;
    std::optional<double> y;
    double width { 800 };
    double height { 600 };
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<PreventOverflow> prevent_overflow;
    bool resizable { true };
    bool maximizable { true };
    bool minimizable { true };
    bool closable { true };
    std::string title { default_window_title };
    bool fullscreen { false };
    bool focus { true };
    bool focusable { true };
    bool transparent { false };
    bool maximized { false };
    bool visible { true };
    bool decorations { true };
    bool always_on_bottom { false };
    bool always_on_top { false };
    bool visible_on_all_workspaces { false };
    bool content_protected { false };
    bool skip_taskbar { false };
    std::optional<std::string> window_classname;
    std::optional<platform::Theme> theme; // nothing: follow the system setting
    TitleBarMode title_bar_style { TitleBarMode::Visible };
    std::optional<platform::LogicalPosition> traffic_light_position;
    bool hidden_title { false };
    bool accept_first_mouse { false };
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow { true };
    std::optional<EffectList> window_effects;
    bool incognito { false };
    std::optional<std::string> parent;
    std::optional<url::Url> proxy_url;
    bool zoom_hotkeys_enabled { false };
    bool browser_extensions_enabled { false };
    bool use_https_scheme { false };
    std::optional<bool> devtools;
    std::optional<platform::Rgba> background_color;
    std::optional<BackgroundThrottling> background_throttling;
    bool javascript_disabled { false };
    bool allow_link_preview { true };
    bool disable_input_accessory_view { false };
    std::optional<std::string> data_directory;
    std::optional<std::array<uint8_t, 16>> data_store_identifier;
    ScrollBarStyle scroll_bar_style { ScrollBarStyle::Default };
    std::optional<std::string> activity_name;
    std::optional<std::string> created_by_activity_name;
    std::optional<std::string> requested_by_scene_identifier;
    bool general_autofill_enabled { true };
};

} // namespace pelmora::config

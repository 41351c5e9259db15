#pragma once

// Readers of the small shapes inside a window settings record.

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "config/window_config.h"
#include "platform/types.h"

namespace pelmora::config {

// Names as records write them, in the order of their enumerations.
inline constexpr std::array<std::string_view, 27> effect_names {
    "appearanceBased",
    "light",
    "dark",
    "mediumLight",
    "ultraDark",
    "titlebar",
    "selection",
    "menu",
    "popover",
    "sidebar",
    "headerView",
    "sheet",
    "windowBackground",
    "hudWindow",
    "fullScreenUI",
    "tooltip",
    "contentBackground",
    "underWindowBackground",
    "underPageBackground",
    "mica",
    "micaDark",
    "micaLight",
    "tabbed",
    "tabbedDark",
    "tabbedLight",
    "blur",
    "acrylic",
};
inline constexpr std::array<std::string_view, 3> effect_state_names {
    "followsWindowActiveState",
    "active",
    "inactive",
};
inline constexpr std::array<std::string_view, 3> background_throttling_names { "disabled", "suspend",
    "throttle" };
inline constexpr std::array<std::string_view, 2> scroll_bar_style_names { "default", "fluentOverlay" };

// Any string: "dark" (any case) is dark, every other string light.
std::expected<platform::Theme, std::string> read_theme(const json::Value&);
// Any string: "transparent" or "overlay" (any case), every other string the ordinary title bar.
std::expected<TitleBarMode, std::string> read_title_bar_mode(const json::Value&);
// {"x", "y"} or [x, y], floating-point numbers.
std::expected<platform::LogicalPosition, std::string> read_logical_point(const json::Value&);
// true/false or {"width", "height"} (unsigned integers).
std::expected<PreventOverflow, std::string> read_prevent_overflow(const json::Value&);
// {"effects" (required), "state", "radius", "color"}.
std::expected<EffectList, std::string> read_effects_spec(const json::Value&);
std::expected<BackgroundThrottling, std::string> read_background_throttling(const json::Value&);
std::expected<ScrollBarStyle, std::string> read_scroll_bar_style(const json::Value&);

} // namespace pelmora::config

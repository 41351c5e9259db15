#pragma once

// The remaining argument shapes of the window module: theme, progress, attention
// request, resize edge, cursor, title bar and window effects.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_reader.h"
#include "commands/shapes_color.h"
#include "platform/types.h"

namespace pelmora::commands {

// A theme argument: any string, compared lower-cased; "dark" is dark, everything else
// light. Where null is allowed (std::optional<ThemeArg>), null follows the system.
struct ThemeArg {
    platform::Theme theme { platform::Theme::Light };
    bool operator==(const ThemeArg&) const = default;
};

// "light" or "dark", as results carry a theme.
json::Value write_theme(platform::Theme);

enum class ProgressStatus { None, Normal, Indeterminate, Paused, Error };
inline constexpr std::array<std::string_view, 5> progress_status_names { "none", "normal", "indeterminate",
    "paused", "error" };

struct ProgressArg {
    std::optional<ProgressStatus> status;
    std::optional<uint64_t> progress; // a percentage; larger values are the caller's to clamp
    bool operator==(const ProgressArg&) const = default;
};

// {"type": "Critical"} or {"type": "Informational"}
enum class AttentionRequest { Critical, Informational };

enum class ResizeEdge { East, North, NorthEast, NorthWest, South, SouthEast, SouthWest, West };
inline constexpr std::array<std::string_view, 8> resize_edge_names { "East", "North", "NorthEast",
    "NorthWest", "South", "SouthEast", "SouthWest", "West" };

// Read lower-cased; a name outside the list is the default arrow.
enum class CursorName {
    Default,
    Crosshair,
    Hand,
    Arrow,
    Move,
    Text,
    Wait,
    Help,
    Progress,
    NotAllowed,
    ContextMenu,
    Cell,
    VerticalText,
    Alias,
    Copy,
    NoDrop,
    Grab,
    Grabbing,
    AllScroll,
    ZoomIn,
    ZoomOut,
    EResize,
    NResize,
    NeResize,
    NwResize,
    SResize,
    SeResize,
    SwResize,
    WResize,
    EwResize,
    NsResize,
    NeswResize,
    NwseResize,
    ColResize,
    RowResize,
};
inline constexpr std::array<std::string_view, 35> cursor_names { "default", "crosshair", "hand", "arrow",
    "move", "text", "wait", "help", "progress", "notallowed", "contextmenu", "cell", "verticaltext", "alias",
    "copy", "nodrop", "grab", "grabbing", "allscroll", "zoomin", "zoomout", "eresize", "nresize", "neresize",
    "nwresize", "sresize", "seresize", "swresize", "wresize", "ewresize", "nsresize", "neswresize",
    "nwseresize", "colresize", "rowresize" };

// The CSS cursor name of the same shape ("pointer" for Hand, "not-allowed", ...),
// which is also the name toolkits look cursors up by.
std::string_view css_cursor_name(CursorName);

// Read lower-cased: "transparent", "overlay"; anything else is the ordinary title bar.
enum class TitleBarMode { Visible, Transparent, Overlay };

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
inline constexpr std::array<std::string_view, 27> effect_names { "appearanceBased", "light", "dark",
    "mediumLight", "ultraDark", "titlebar", "selection", "menu", "popover", "sidebar", "headerView", "sheet",
    "windowBackground", "hudWindow", "fullScreenUI", "tooltip", "contentBackground", "underWindowBackground",
    "underPageBackground", "mica", "micaDark", "micaLight", "tabbed", "tabbedDark", "tabbedLight", "blur",
    "acrylic" };

// The first nineteen effects are background materials; the rest belong to other systems.
bool is_material(Effect);

enum class EffectState { FollowsWindowActiveState, Active, Inactive };
inline constexpr std::array<std::string_view, 3> effect_state_names { "followsWindowActiveState", "active",
    "inactive" };

struct EffectsSpec {
    std::vector<Effect> effects;
    std::optional<EffectState> state;
    std::optional<double> radius;
    std::optional<Color> color;
    bool operator==(const EffectsSpec&) const = default;
};

// The first material in `effects`; nothing when there is none (the window stays unchanged).
std::optional<Effect> chosen_material(const EffectsSpec&);

} // namespace pelmora::commands

namespace pelmora::json {

template<> struct Read<commands::ThemeArg> {
    static std::expected<commands::ThemeArg, std::string> from(const Value&);
};
template<> struct Read<commands::ProgressStatus> {
    static std::expected<commands::ProgressStatus, std::string> from(const Value&);
};
template<> struct Read<commands::ProgressArg> {
    static std::expected<commands::ProgressArg, std::string> from(const Value&);
};
template<> struct Read<commands::AttentionRequest> {
    static std::expected<commands::AttentionRequest, std::string> from(const Value&);
};
template<> struct Read<commands::ResizeEdge> {
    static std::expected<commands::ResizeEdge, std::string> from(const Value&);
};
template<> struct Read<commands::CursorName> {
    static std::expected<commands::CursorName, std::string> from(const Value&);
};
template<> struct Read<commands::TitleBarMode> {
    static std::expected<commands::TitleBarMode, std::string> from(const Value&);
};
template<> struct Read<commands::Effect> {
    static std::expected<commands::Effect, std::string> from(const Value&);
};
template<> struct Read<commands::EffectState> {
    static std::expected<commands::EffectState, std::string> from(const Value&);
};
template<> struct Read<commands::EffectsSpec> {
    static std::expected<commands::EffectsSpec, std::string> from(const Value&);
};

} // namespace pelmora::json

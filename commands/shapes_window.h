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
#include "config/window_config.h"
#include "platform/types.h"

namespace pelmora::commands {

// A theme argument: any string, compared lower-cased; "dark" is dark, everything else
// light. Where null is allowed (std::optional<ThemeArg>), null follows the system.
// Read as the window settings record reads its theme.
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

// Read lower-cased (ASCII lower-casing: no other character lower-cases into the
// letters of these names); a name outside the list is the default arrow.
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

// A title bar style: "transparent" or "overlay" in any case, anything else the
// ordinary title bar (as the window settings record reads it).
struct TitleBarArg {
    config::TitleBarMode mode { config::TitleBarMode::Visible };
    bool operator==(const TitleBarArg&) const = default;
};

// Window effects, read as the window settings record reads them.
struct EffectsArg {
    config::EffectList spec;
};

// Only the first nineteen effect names ("appearanceBased" to "underPageBackground") are
// background materials; the others belong to other systems.
bool is_material(config::Effect);

// The first material in `effects`; nothing when there is none (the window stays unchanged).
std::optional<config::Effect> chosen_material(const config::EffectList&);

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
template<> struct Read<commands::TitleBarArg> {
    static std::expected<commands::TitleBarArg, std::string> from(const Value&);
};
template<> struct Read<commands::EffectsArg> {
    static std::expected<commands::EffectsArg, std::string> from(const Value&);
};

} // namespace pelmora::json

#pragma once

// Plain value types shared by every window-shell backend. No toolkit type may
// appear here: everything above the platform layer is portable C++.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora::platform {

struct PhysicalPosition {
    int32_t x { 0 };
    int32_t y { 0 };
    bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalPositionF {
    double x { 0 };
    double y { 0 };
    bool operator==(const PhysicalPositionF&) const = default;
};

struct PhysicalSize {
    uint32_t width { 0 };
    uint32_t height { 0 };
    bool operator==(const PhysicalSize&) const = default;
};

struct LogicalPosition {
    double x { 0 };
    double y { 0 };
    bool operator==(const LogicalPosition&) const = default;
};

struct LogicalSize {
    double width { 0 };
    double height { 0 };
    bool operator==(const LogicalSize&) const = default;
};

struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;
    bool operator==(const PhysicalRect&) const = default;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalSize size;
    PhysicalPosition position;
    PhysicalRect work_area;
    double scale_factor { 1.0 };
    bool operator==(const MonitorInfo&) const = default;
};

enum class Theme {
    Light,
    Dark,
};

struct Rgba {
    uint8_t red { 0 };
    uint8_t green { 0 };
    uint8_t blue { 0 };
    uint8_t alpha { 255 };
    bool operator==(const Rgba&) const = default;
};

// The title bar a window asks for. Systems without transparent or overlaid
// title bars keep the ordinary one.
enum class TitleBarStyle {
    Visible,
    Transparent,
    Overlay,
};

// Background materials, as the systems that have them name them.
enum class Material {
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
};

enum class MaterialState {
    FollowsWindowActiveState,
    Active,
    Inactive,
};

struct WindowMaterial {
    Material material { Material::AppearanceBased };
    std::optional<MaterialState> state;
    std::optional<double> radius;
    bool operator==(const WindowMaterial&) const = default;
};

enum class UserAttention {
    Critical, // until the user turns to the application
    Informational, // once
};

// The edge or corner a resize by the mouse starts from.
enum class ResizeEdge {
    East,
    North,
    NorthEast,
    NorthWest,
    South,
    SouthEast,
    SouthWest,
    West,
};

// The progress indicator of the application's launcher (dock) icon.
enum class ProgressStatus {
    None,
    Normal,
    Indeterminate,
    Paused,
    Error,
};

struct ProgressBar {
    std::optional<ProgressStatus> status; // unchanged when absent
    std::optional<uint64_t> progress; // a percentage; unchanged when absent
    bool operator==(const ProgressBar&) const = default;
};

// An RGBA image, 4 bytes per pixel, rows from the top. The pixels are borrowed:
// the default window icon lives in read-only program data and is never copied.
struct ImageView {
    const uint8_t* rgba { nullptr };
    uint32_t width { 0 };
    uint32_t height { 0 };
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request body as read: the bytes, or nothing when the request has none; a
// failure (saying why) when the engine could not hand the body over or its
// stream broke off, so that a call never runs with a body it was not sent.
using RequestBody = std::expected<std::optional<std::vector<uint8_t>>, std::string>;

// A request of a custom URL scheme, as the web view hands it over. The body is
// not read up front: reading it can be costly and, for some page-made bodies,
// unsafe inside the engine, so the handler decides when (and whether) to read it.
struct SchemeRequest {
    std::string method;
    std::string uri;
    HeaderList headers;

    // Must be called on the main thread, at most once; a second read finds
    // nothing, as the engine's stream is then at its end.
    std::function<RequestBody()> read_body;

    std::optional<std::string_view> header(std::string_view name) const;
};

struct SchemeResponse {
    uint16_t status { 200 };
    std::string content_type;
    HeaderList headers;
    std::vector<uint8_t> body;
};

} // namespace pelmora::platform

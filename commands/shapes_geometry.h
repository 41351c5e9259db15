#pragma once

// Pixel geometry as pages write it: points and extents in physical or logical
// pixels, and the one-key `Physical` / `Logical` wrappers of the setters.
//
// The four inner shapes are read from an object (`x`, `y` / `width`, `height`;
// other keys are ignored) or from a two-element array in field order. The
// wrappers are objects with exactly one key, matched case-sensitively.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "base/json_reader.h"
#include "platform/types.h"

namespace pelmora::commands {

struct PhysicalPoint {
    int32_t x { 0 };
    int32_t y { 0 };
    bool operator==(const PhysicalPoint&) const = default;
};

struct LogicalPoint {
    double x { 0 };
    double y { 0 };
    bool operator==(const LogicalPoint&) const = default;
};

struct PhysicalExtent {
    uint32_t width { 0 };
    uint32_t height { 0 };
    bool operator==(const PhysicalExtent&) const = default;
};

struct LogicalExtent {
    double width { 0 };
    double height { 0 };
    bool operator==(const LogicalExtent&) const = default;
};

// {"Physical": PhysicalPoint} or {"Logical": LogicalPoint}
struct Position {
    std::variant<PhysicalPoint, LogicalPoint> value;
    bool operator==(const Position&) const = default;
};

// {"Physical": PhysicalExtent} or {"Logical": LogicalExtent}
struct Size {
    std::variant<PhysicalExtent, LogicalExtent> value;
    bool operator==(const Size&) const = default;
};

// {"Physical": i32} or {"Logical": f64}
struct PixelLength {
    std::variant<int32_t, double> value;
    bool operator==(const PixelLength&) const = default;
};

// Each bound absent or null means no bound.
struct SizeBounds {
    std::optional<PixelLength> min_width;
    std::optional<PixelLength> min_height;
    std::optional<PixelLength> max_width;
    std::optional<PixelLength> max_height;
    bool operator==(const SizeBounds&) const = default;
};

// The platform layer takes logical units; physical values are divided by the
// window's scale factor.
platform::LogicalPosition to_logical(const Position&, double scale_factor);
platform::LogicalSize to_logical(const Size&, double scale_factor);
double to_logical(const PixelLength&, double scale_factor);

// Results, written as the page reads them.
json::Value write_point(const platform::PhysicalPosition&); // {"x": i32, "y": i32}
json::Value write_point(const platform::PhysicalPositionF&); // cursor position: {"x": f64, "y": f64}
json::Value write_extent(const platform::PhysicalSize&); // {"width": u32, "height": u32}
// {"name", "size", "position", "workArea": {"position", "size"}, "scaleFactor"}, in that order.
json::Value write_monitor(const platform::MonitorInfo&);

} // namespace pelmora::commands

namespace pelmora::json {

template<> struct Read<commands::PhysicalPoint> {
    static std::expected<commands::PhysicalPoint, std::string> from(const Value&);
};
template<> struct Read<commands::LogicalPoint> {
    static std::expected<commands::LogicalPoint, std::string> from(const Value&);
};
template<> struct Read<commands::PhysicalExtent> {
    static std::expected<commands::PhysicalExtent, std::string> from(const Value&);
};
template<> struct Read<commands::LogicalExtent> {
    static std::expected<commands::LogicalExtent, std::string> from(const Value&);
};
template<> struct Read<commands::Position> {
    static std::expected<commands::Position, std::string> from(const Value&);
};
template<> struct Read<commands::Size> {
    static std::expected<commands::Size, std::string> from(const Value&);
};
template<> struct Read<commands::PixelLength> {
    static std::expected<commands::PixelLength, std::string> from(const Value&);
};
template<> struct Read<commands::SizeBounds> {
    static std::expected<commands::SizeBounds, std::string> from(const Value&);
};

} // namespace pelmora::json

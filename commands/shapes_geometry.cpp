/*
 * Converts pixel geometry between JSON and the platform's types. On the way in, the wrapper
 * readers take the single Physical or Logical key and hand the inner value to a point, extent or
 * number reader; the point and extent readers share read_pair. The variant they fill keeps the
 * unit until to_logical divides physical values by the scale factor. On the way out, the write
 * functions build plain objects from platform types. Reading stops at the first error and passes
 * its text up.
 */
#include "commands/shapes_geometry.h"

#include "base/try.h"
#include "commands/shapes_support.h"

#include <array>
#include <string_view>

namespace pelmora::commands {

namespace {

std::string two_element_shape(std::string_view shape_name)
{
    return "struct " + std::string(shape_name) + " with 2 elements";
}

// A two-field shape: an object with both fields (other keys ignored) or an array of
// exactly two elements in field order.
template<typename Shape, typename Field>
std::expected<Shape, std::string> read_pair(const json::Value& v, std::string_view shape_name,
    std::string_view first, Field Shape::*first_member, std::string_view second, Field Shape::*second_member)
{
    Shape out {};
    if (v.is_array()) {
        // Elements are read by position, so the size test has to come before v[0] and v[1].
        if (v.size() != 2)
            return std::unexpected(json::invalid_length(v.size(), two_element_shape(shape_name)));
        if (auto read = json::read_into(v[0], out.*first_member); !read)
            return std::unexpected(std::move(read.error()));
        if (auto read = json::read_into(v[1], out.*second_member); !read)
            return std::unexpected(std::move(read.error()));
        return out;
    }
    const std::array<json::FieldNames, 2> fields { json::FieldNames { first }, json::FieldNames { second } };
    // The fields start at 0, a legal value, so these flags are what tells an absent field from one
    // given as 0.
    std::array<bool, 2> seen {};
    auto walked = json::walk_object(
        v, "struct " + std::string(shape_name), fields,
        [&](size_t field, const json::Value& value) -> std::expected<void, std::string> {
            seen[field] = true;
            return json::read_into(value, field == 0 ? out.*first_member : out.*second_member);
        },
        json::UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    // With both fields absent the first one is reported: an empty object for a LogicalPoint
    // complains about x.
    if (!seen[0])
        return std::unexpected(json::missing_field(first));
    if (!seen[1])
        return std::unexpected(json::missing_field(second));
    return out;
}

// The order matters: the readers below take index 0 for Physical and treat the other index as
// Logical.
constexpr std::array<std::string_view, 2> unit_variants { "Physical", "Logical" };

} // namespace

platform::LogicalPosition to_logical(const Position& position, double scale_factor)
{
    // The scale factor must not be zero. A physical x of 300 at a factor of 2 becomes 150; a
    // logical position passes through unchanged.
    if (const auto* physical = std::get_if<PhysicalPoint>(&position.value))
        return { physical->x / scale_factor, physical->y / scale_factor };
    const auto& logical = std::get<LogicalPoint>(position.value);
    return { logical.x, logical.y };
}

platform::LogicalSize to_logical(const Size& size, double scale_factor)
{
    // The whole pixel counts are divided as doubles, so fractions are kept: a width of 801 at a
    // factor of 2 gives 400.5.
    if (const auto* physical = std::get_if<PhysicalExtent>(&size.value))
        return { physical->width / scale_factor, physical->height / scale_factor };
    const auto& logical = std::get<LogicalExtent>(size.value);
    return { logical.width, logical.height };
}

double to_logical(const PixelLength& length, double scale_factor)
{
    // int32_t holds the physical case and double the logical one, so the type alone carries the
    // unit.
    if (const auto* physical = std::get_if<int32_t>(&length.value))
        return *physical / scale_factor;
    return std::get<double>(length.value);
}

json::Value write_point(const platform::PhysicalPosition& point)
{
    json::Value out = json::Value::object();
    out["x"] = point.x;
    out["y"] = point.y;
    return out;
}

json::Value write_point(const platform::PhysicalPositionF& point)
{
    json::Value out = json::Value::object();
    out["x"] = point.x;
    out["y"] = point.y;
    return out;
}

json::Value write_extent(const platform::PhysicalSize& size)
{
    json::Value out = json::Value::object();
    out["width"] = size.width;
    out["height"] = size.height;
    return out;
}

json::Value write_monitor(const platform::MonitorInfo& monitor)
{
    json::Value out = json::Value::object();
    // A monitor with no name is written with null, so the key is present in both cases.
    out["name"] = monitor.name ? json::Value(*monitor.name) : json::Value(nullptr);
    out["size"] = write_extent(monitor.size);
    out["position"] = write_point(monitor.position);
    json::Value work_area = json::Value::object();
    work_area["position"] = write_point(monitor.work_area.position);
    work_area["size"] = write_extent(monitor.work_area.size);
    out["workArea"] = std::move(work_area);
    out["scaleFactor"] = monitor.scale_factor;
    return out;
}

} // namespace pelmora::commands

namespace pelmora::json {

using namespace commands;

std::expected<PhysicalPoint, std::string> Read<PhysicalPoint>::from(const Value& v)
{
    return read_pair(v, "PhysicalPoint", "x", &PhysicalPoint::x, "y", &PhysicalPoint::y);
}

std::expected<LogicalPoint, std::string> Read<LogicalPoint>::from(const Value& v)
{
    return read_pair(v, "LogicalPoint", "x", &LogicalPoint::x, "y", &LogicalPoint::y);
}

std::expected<PhysicalExtent, std::string> Read<PhysicalExtent>::from(const Value& v)
{
    return read_pair(v, "PhysicalExtent", "width", &PhysicalExtent::width, "height", &PhysicalExtent::height);
}

std::expected<LogicalExtent, std::string> Read<LogicalExtent>::from(const Value& v)
{
    return read_pair(v, "LogicalExtent", "width", &LogicalExtent::width, "height", &LogicalExtent::height);
}

std::expected<Position, std::string> Read<Position>::from(const Value& v)
{
    // TRY returns early with the error when the wrapper is malformed. `inner` points into `v` and
    // is used only within this call.
    auto variant = TRY(read_newtype_variant(v, "Position", unit_variants));
    auto [index, inner] = variant;
    if (index == 0)
        return mapped(read<PhysicalPoint>(*inner), [](PhysicalPoint p) { return Position { p }; });
    return mapped(read<LogicalPoint>(*inner), [](LogicalPoint p) { return Position { p }; });
}

std::expected<Size, std::string> Read<Size>::from(const Value& v)
{
    auto variant = TRY(read_newtype_variant(v, "Size", unit_variants));
    auto [index, inner] = variant;
    if (index == 0)
        return mapped(read<PhysicalExtent>(*inner), [](PhysicalExtent e) { return Size { e }; });
    return mapped(read<LogicalExtent>(*inner), [](LogicalExtent e) { return Size { e }; });
}

std::expected<PixelLength, std::string> Read<PixelLength>::from(const Value& v)
{
    auto variant = TRY(read_newtype_variant(v, "PixelLength", unit_variants));
    auto [index, inner] = variant;
    // The inner value is a bare number here, so {"Physical": 12} yields an int32_t and {"Logical":
    // 12} a double of 12.0.
    if (index == 0)
        return mapped(read<int32_t>(*inner), [](int32_t n) { return PixelLength { n }; });
    return mapped(read<double>(*inner), [](double n) { return PixelLength { n }; });
}

std::expected<SizeBounds, std::string> Read<SizeBounds>::from(const Value& v)
{
    static constexpr std::array<FieldNames, 4> fields {
        FieldNames { "minWidth" },
        FieldNames { "minHeight" },
        FieldNames { "maxWidth" },
        FieldNames { "maxHeight" },
    };
    SizeBounds out;
    // Slots are in the order of `fields`, so a field index picks the matching bound; a change to
    // one list needs the same change in the other.
    std::array<std::optional<PixelLength>*, 4> slots { &out.min_width, &out.min_height, &out.max_width,
        &out.max_height };
    auto walked = walk_object(
        v, "struct SizeBounds", fields,
        [&](size_t field, const Value& value) { return read_into(value, *slots[field]); },
        UnknownKeys::Ignore);
    // No check for missing keys follows: an empty object is valid and gives four empty bounds.
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    return out;
}

} // namespace pelmora::json

/*
 * Covers the geometry arguments of commands, from JSON text to the units handed to the platform.
 * Positions, sizes and lengths come as an object with a single key, Physical or Logical, that
 * names the unit of the value beneath it. The first tests pin which shapes are accepted and the
 * exact message for the others. The later ones convert to logical units with a scale factor and
 * write monitor data back as JSON.
 */
#include "commands/shapes_geometry.h"
#include "tests/unit/shapes/read_outcome.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmora::commands {
namespace {

using testing::outcome;
using testing::value_of;

// The expected text is "ok" or the complete failure message.
struct Case {
    std::string json;
    std::string expected;
};

// T appears in no parameter, so callers have to name it. The trace adds the JSON text to a
// failure, as the line number alone would be the same for the whole table.
template<typename T> void expect_outcomes(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(outcome<T>(c.json), c.expected);
    }
}

TEST(PositionShape, AcceptsObjectsAndPairsUnderExactVariantKeys)
{
    // The unit key is matched with exact case, and there must be exactly one. Beneath it, an
    // object may carry extra members, but an array must have exactly two elements. Physical values
    // are 32-bit integers: 1.5 is a wrong type, whereas 2147483648, one past the maximum, is a
    // wrong value. A bare string is first checked as a variant name, so "Physical" fails for
    // lacking its content and "Elsewhere" for being unknown.
    expect_outcomes<Position>({
        { R"({"Logical": {"x": 10, "y": 20}})", "ok" },
        { R"({"Logical": [10, 20]})", "ok" },
        { R"({"Physical": {"x": -5, "y": 7, "extra": true}})", "ok" },
        { R"({"logical": {"x": 10, "y": 20}})",
            "unknown variant `logical`, expected `Physical` or `Logical`" },
        { R"({"PHYSICAL": [1, 2]})", "unknown variant `PHYSICAL`, expected `Physical` or `Logical`" },
        { R"({"Physical": [1, 2, 3]})", "invalid length 3, expected struct PhysicalPoint with 2 elements" },
        { R"({"Logical": [1]})", "invalid length 1, expected struct LogicalPoint with 2 elements" },
        { R"({"Logical": []})", "invalid length 0, expected struct LogicalPoint with 2 elements" },
        { R"({"Physical": {"x": 1}})", "missing field `y`" },
        { R"({"Physical": {"x": 1.5, "y": 2}})", "invalid type: floating point `1.5`, expected i32" },
        { R"({"Physical": [2147483648, 0]})", "invalid value: integer `2147483648`, expected i32" },
        { R"({"Logical": {"x": "1", "y": 2}})", R"(invalid type: string "1", expected f64)" },
        { R"({"Logical": 5})", "invalid type: integer `5`, expected struct LogicalPoint" },
        { R"({})", "invalid value: map, expected map with a single key" },
        { R"({"Physical": [1, 2], "Logical": [1, 2]})",
            "invalid value: map, expected map with a single key" },
        { R"("Physical")", "invalid type: unit variant, expected newtype variant" },
        { R"("Elsewhere")", "unknown variant `Elsewhere`, expected `Physical` or `Logical`" },
        { R"(5)", "invalid type: integer `5`, expected enum Position" },
        { R"(null)", "invalid type: null, expected enum Position" },
    });
}

TEST(PositionShape, ObjectAndArrayFormsGiveTheSameValue)
{
    EXPECT_EQ(value_of<Position>(R"({"Logical": {"x": 10, "y": 20}})"),
        value_of<Position>(R"({"Logical": [10, 20]})"));
    // Members are matched by name, so y before x still gives the point (1, 2).
    EXPECT_EQ(value_of<Position>(R"({"Physical": {"y": 2, "x": 1}})"), (Position { PhysicalPoint { 1, 2 } }));
}

TEST(SizeShape, ReadsExtentsInBothUnits)
{
    // Physical extents are unsigned, so -1 is refused here though a position accepts -5. A
    // repeated member is not an error.
    expect_outcomes<Size>({
        { R"({"Physical": {"width": 800, "height": 600}})", "ok" },
        { R"({"Logical": [800.5, 600]})", "ok" },
        { R"({"Physical": {"width": -1, "height": 600}})", "invalid value: integer `-1`, expected u32" },
        { R"({"Physical": [1, 2, 3]})", "invalid length 3, expected struct PhysicalExtent with 2 elements" },
        { R"({"Logical": {"width": 1}})", "missing field `height`" },
        { R"({"Logical": {"width": 1, "width": 2, "height": 3}})", "ok" },
        { R"({"size": [1, 2]})", "unknown variant `size`, expected `Physical` or `Logical`" },
    });
    EXPECT_EQ(value_of<Size>(R"({"Logical": [800.5, 600]})"), (Size { LogicalExtent { 800.5, 600 } }));
}

TEST(PixelLengthShape, HoldsOneNumberUnderItsUnit)
{
    // The value is a bare number rather than an object or pair; whole numbers are required only
    // for physical lengths.
    expect_outcomes<PixelLength>({
        { R"({"Physical": 5})", "ok" },
        { R"({"Logical": 2.5})", "ok" },
        { R"({"Physical": 2.5})", "invalid type: floating point `2.5`, expected i32" },
        { R"({"Logical": "2"})", R"(invalid type: string "2", expected f64)" },
        { R"(5)", "invalid type: integer `5`, expected enum PixelLength" },
    });
}

TEST(SizeBoundsShape, EveryBoundIsOptional)
{
    // A null bound and an absent one both end up empty, and the unknown member is ignored.
    auto bounds = value_of<SizeBounds>(R"({"minWidth": {"Logical": 100}, "maxHeight": null, "other": 1})");
    // The C++ type carries the unit: a double is a logical length, an int32_t a physical one.
    EXPECT_EQ(bounds.min_width, (PixelLength { 100.0 }));
    EXPECT_FALSE(bounds.min_height);
    EXPECT_FALSE(bounds.max_height);
    EXPECT_EQ(value_of<SizeBounds>("{}"), SizeBounds {});
    // The bounds are optional, but one that is present must still name its unit. Negative physical
    // bounds are read without complaint.
    expect_outcomes<SizeBounds>({
        { R"({"minWidth": 5})", "invalid type: integer `5`, expected enum PixelLength" },
        { R"({"maxWidth": {"Physical": -3}})", "ok" },
        { R"([])", "invalid type: sequence, expected struct SizeBounds" },
    });
}

TEST(Geometry, PhysicalUnitsAreDividedByTheScaleFactor)
{
    // Division keeps the sign: 20 and -40 at scale 2 become 10 and -20. Logical values come back
    // unchanged whatever the scale.
    auto position = to_logical(Position { PhysicalPoint { 20, -40 } }, 2.0);
    EXPECT_EQ(position, (platform::LogicalPosition { 10, -20 }));
    EXPECT_EQ(to_logical(Position { LogicalPoint { 3, 4 } }, 2.0), (platform::LogicalPosition { 3, 4 }));
    // 300 / 1.5 is 200 and 150 / 1.5 is 100.
    EXPECT_EQ(to_logical(Size { PhysicalExtent { 300, 150 } }, 1.5), (platform::LogicalSize { 200, 100 }));
    EXPECT_EQ(to_logical(Size { LogicalExtent { 300, 150 } }, 1.5), (platform::LogicalSize { 300, 150 }));
    // The same number 50 gives 25 or 50 depending only on its type, so writing 50 for 50.0 would
    // change the unit.
    EXPECT_DOUBLE_EQ(to_logical(PixelLength { int32_t { 50 } }, 2.0), 25.0);
    EXPECT_DOUBLE_EQ(to_logical(PixelLength { 50.0 }, 2.0), 50.0);
}

TEST(Geometry, MonitorInfoIsWrittenInItsKeyOrder)
{
    platform::MonitorInfo monitor;
    monitor.size = { 1920, 1080 };
    monitor.position = { -1920, 0 };
    monitor.work_area = { { -1920, 27 }, { 1920, 1053 } };
    monitor.scale_factor = 1.5;
    // Comparing the dumped text pins the order of the keys as well as their values. An unset name
    // is written as null, not left out.
    EXPECT_EQ(write_monitor(monitor).dump(),
        R"({"name":null,"size":{"width":1920,"height":1080},"position":{"x":-1920,"y":0},)"
        R"("workArea":{"position":{"x":-1920,"y":27},"size":{"width":1920,"height":1053}},"scaleFactor":1.5})");
    monitor.name = "HDMI-1";
    EXPECT_EQ(write_monitor(monitor)["name"], "HDMI-1");
    EXPECT_EQ(write_point(platform::PhysicalPositionF { 1.25, -2.5 }).dump(), R"({"x":1.25,"y":-2.5})");
}

} // namespace
} // namespace pelmora::commands

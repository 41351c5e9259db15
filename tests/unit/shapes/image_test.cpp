/*
 * Tests the image argument of commands, which may be a resource id or an object with raw RGBA
 * pixels. File paths and encoded bytes are recognised too, but only to be refused with a message
 * of their own. Pixel data must match its stated dimensions, which is checked both through the
 * reader and directly.
 */
#include "commands/shapes_image.h"
#include "tests/unit/shapes/read_outcome.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmora::commands {
namespace {

using testing::outcome;
using testing::value_of;

// Width and height are JSON text, so a case can hold numbers of any size, and the byte count is
// independent of them.
std::string rgba_object(size_t bytes, const std::string& width, const std::string& height)
{
    json::Value object = json::Value::object();
    object["rgba"] = std::vector<int>(bytes, 200);
    object["width"] = json::Value::parse(width);
    object["height"] = json::Value::parse(height);
    return object.dump();
}

TEST(ImageArgShape, FormsAndTheirMessages)
{
    const std::string no_match = "data did not match any variant of untagged enum Image";
    struct Case {
        std::string json;
        std::string expected;
    };
    // Ids span the unsigned 32-bit range, so 4294967296 matches nothing. An array counts as raw
    // bytes only if its elements fit a byte: 300 does not. A 2x2 image needs 2 * 2 * 4 = 16 bytes.
    // The largest dimensions need a count beyond 64 bits, which must be reported without wrapping.
    const std::vector<Case> cases {
        { R"("/usr/share/icons/app.png")", std::string(image_file_path_message) },
        { R"("")", std::string(image_file_path_message) },
        { R"([137, 80, 78, 71])", std::string(image_raw_bytes_message) },
        { R"([])", std::string(image_raw_bytes_message) },
        { R"([137, 300])", no_match },
        { R"(7)", "ok" },
        { R"(4294967295)", "ok" },
        { R"(-1)", no_match },
        { R"(4294967296)", no_match },
        { R"(1.5)", no_match },
        { rgba_object(16, "2", "2"), "ok" },
        { rgba_object(15, "2", "2"),
            "invalid RGBA image: a 2x2 image needs 16 bytes (4 per pixel), found 15" },
        { rgba_object(0, "0", "5"), "invalid RGBA image: width and height must be above zero, found 0x5" },
        { rgba_object(4, "4294967295", "4294967295"),
            "invalid RGBA image: a 4294967295x4294967295 image needs 73786976260478468100 bytes (4 per "
            "pixel), "
            "found 4" },
        { R"({"rgba": [1, 2, 3, 4], "width": 1})", no_match },
        { R"({"rgba": "abcd", "width": 1, "height": 1})", no_match },
        { R"({"rgba": [1, 2, 3, 4], "width": 1, "height": -1})", no_match },
        { R"(null)", no_match },
        { R"(true)", no_match },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(outcome<ImageArg>(c.json), c.expected);
    }
}

TEST(ImageArgShape, YieldsResourceIdsAndPixels)
{
    EXPECT_EQ(value_of<ImageArg>("7"), (ImageArg { ImageResourceId { 7 } }));
    auto image
        = std::get<RgbaImage>(value_of<ImageArg>(R"({"width": 1, "height": 1, "rgba": [1, 2, 3, 4]})").value);
    EXPECT_EQ(image.rgba, (std::vector<uint8_t> { 1, 2, 3, 4 }));
    auto view = image.view();
    // The view points into the image's own pixels, so the image must outlive it.
    EXPECT_EQ(view.rgba, image.rgba.data());
    EXPECT_EQ(view.width, 1u);
    EXPECT_EQ(view.height, 1u);
}

TEST(ImageArgShape, CheckRgbaImage)
{
    EXPECT_TRUE(check_rgba_image(32 * 32 * 4, 32, 32));
    EXPECT_FALSE(check_rgba_image(32 * 32 * 4 + 1, 32, 32));
    // Zero bytes would fit a 0x0 image by count, so the dimensions need a check of their own.
    EXPECT_FALSE(check_rgba_image(0, 0, 0));
}

} // namespace
} // namespace pelmora::commands

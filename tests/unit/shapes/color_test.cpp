/*
 * Runs color values in their accepted JSON forms through the reader: hex strings, arrays and
 * objects. A table pairs each input with either a color or an exact message. Strings get specific
 * messages about length or digits, while a failure in another form ends in one general message. A
 * second test covers optional colors, where null is allowed.
 */
#include "config/color_reader.h"
#include "tests/unit/shapes/read_outcome.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pelmora::commands {

// Colors of the window and web view commands are read by the same reader as the
// window settings record: json::read<platform::Rgba>.
namespace {

using testing::outcome;

constexpr const char* length_message
    = "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
constexpr const char* no_match = "data did not match any variant of untagged enum Color";

// With a color set, the error text is not looked at; with none, the read must fail with exactly
// that text.
struct ColorCase {
    std::string json;
    std::optional<platform::Rgba> color; // nothing: `error` is expected
    std::string error;
};

TEST(ColorShape, FourFormsInOrder)
{
    // Outer whitespace and one leading # are dropped, then length is checked before digits. So
    // "##fff" leaves four characters and fails on length, while "+fffff" has six and fails on its
    // plus sign. Short forms double each digit, A to AA, and a missing or null alpha becomes 255.
    const std::vector<ColorCase> cases {
        { R"("#fff")", platform::Rgba { 255, 255, 255, 255 }, "" },
        { R"("  #0a0B0c ")", platform::Rgba { 10, 11, 12, 255 }, "" },
        { R"("11223344")", platform::Rgba { 0x11, 0x22, 0x33, 0x44 }, "" },
        { R"("#AbC")", platform::Rgba { 0xAA, 0xBB, 0xCC, 255 }, "" },
        { "\"\\t#000\\n\"", platform::Rgba { 0, 0, 0, 255 }, "" },
        { R"("#12345")", std::nullopt, length_message },
        { R"("")", std::nullopt, length_message },
        { R"("##fff")", std::nullopt, length_message },
        { R"("# fff")", std::nullopt, length_message },
        { R"("#ggg")", std::nullopt, std::string(config::hex_color_digit_message) },
        { R"("+fffff")", std::nullopt, std::string(config::hex_color_digit_message) },
        { R"("#ééé")", std::nullopt, std::string(config::hex_color_digit_message) },
        { R"([1, 2, 3])", platform::Rgba { 1, 2, 3, 255 }, "" },
        { R"([1, 2, 3, 4])", platform::Rgba { 1, 2, 3, 4 }, "" },
        { R"([1, 2])", std::nullopt, no_match },
        { R"([1, 2, 3, 4, 5])", std::nullopt, no_match },
        { R"([1, 2, 256])", std::nullopt, no_match },
        { R"([1, 2, 3.5])", std::nullopt, no_match },
        { R"({"red": 1, "green": 2, "blue": 3})", platform::Rgba { 1, 2, 3, 255 }, "" },
        { R"({"red": 1, "green": 2, "blue": 3, "alpha": 4})", platform::Rgba { 1, 2, 3, 4 }, "" },
        { R"({"red": 1, "green": 2, "blue": 3, "alpha": null})", platform::Rgba { 1, 2, 3, 255 }, "" },
        { R"({"red": 1, "green": 2})", std::nullopt, no_match },
        { R"({"red": 1, "green": 2, "blue": -3})", std::nullopt, no_match },
        { R"(true)", std::nullopt, no_match },
        { R"(16777215)", std::nullopt, no_match },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto read = json::read<platform::Rgba>(json::Value::parse(c.json));
        if (c.color) {
            // Stops the test before the dereference below if the read failed.
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(*read, *c.color);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), c.error);
        }
    }
}

TEST(ColorShape, NullIsNoColorWhereNullIsAllowed)
{
    auto read = json::read<std::optional<platform::Rgba>>(json::Value());
    ASSERT_TRUE(read);
    // Two layers: the read succeeded, but the optional inside it is empty.
    EXPECT_FALSE(*read);
    // Being optional only adds null; a bad string still reports its own error.
    EXPECT_EQ(outcome<std::optional<platform::Rgba>>(R"("#12")"), length_message);
}

} // namespace
} // namespace pelmora::commands

/*
 * Reads an image argument as either a resource id or raw RGBA pixels, and checks pixel buffers
 * against their dimensions. Strings and byte arrays are recognised first so that they get their
 * own refusals. Dimensions are checked only after the object has the right shape, so a wrong byte
 * count is reported apart from a wrong form. An id is passed on without a lookup.
 */
#include "commands/shapes_image.h"

#include "base/json_reader.h"

#include <array>
#include <optional>

#include <fmt/format.h>

namespace pelmora::commands {

namespace {

// Digits come out lowest first and are put in front: 24 gives 4, then 24 / 10 = 2. The do-while
// makes 0 yield one digit.
std::string decimal(unsigned __int128 n)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return digits;
}

} // namespace

std::expected<void, std::string> check_rgba_image(size_t byte_count, uint32_t width, uint32_t height)
{
    // Without this test a 0x0 image with no bytes would pass the size comparison.
    if (width == 0 || height == 0)
        return std::unexpected(fmt::format(
            "invalid RGBA image: width and height must be above zero, found {}x{}", width, height));
    // (2^32 - 1)^2 * 4 does not fit in 64 bits.
    const unsigned __int128 needed = static_cast<unsigned __int128>(width) * height * 4;
    // Widening the width before multiplying keeps the product exact. A 2x3 image needs 2 * 3 * 4 =
    // 24 bytes; both fewer and more are refused.
    if (needed != byte_count)
        return std::unexpected(
            fmt::format("invalid RGBA image: a {}x{} image needs {} bytes (4 per pixel), found {}", width,
                height, decimal(needed), byte_count));
    return {};
}

namespace {

struct RgbaFields {
    std::optional<std::vector<uint8_t>> rgba;
    std::optional<uint32_t> width;
    std::optional<uint32_t> height;
};

// The object form, or nothing when the value does not have that shape.
std::optional<RgbaImage> rgba_object(const json::Value& v)
{
    static constexpr std::array<json::FieldNames, 3> fields {
        json::FieldNames { "rgba" },
        json::FieldNames { "width" },
        json::FieldNames { "height" },
    };
    // Optionals tell an absent field from one given as zero, which is left for check_rgba_image to
    // refuse.
    RgbaFields found;
    auto walked = json::walk_object(
        v, "struct RgbaImage", fields,
        [&](size_t field, const json::Value& value) -> std::expected<void, std::string> {
            switch (field) {
            case 0:
                return json::read_into(value, found.rgba);
            case 1:
                return json::read_into(value, found.width);
            default:
                return json::read_into(value, found.height);
            }
        },
        json::UnknownKeys::Ignore);
    if (!walked || !found.rgba || !found.width || !found.height)
        return std::nullopt;
    return RgbaImage { std::move(*found.rgba), *found.width, *found.height };
}

} // namespace

} // namespace pelmora::commands

namespace pelmora::json {

std::expected<commands::ImageArg, std::string> Read<commands::ImageArg>::from(const Value& v)
{
    using namespace commands;
    if (v.is_string())
        return std::unexpected(std::string(image_file_path_message));
    // An array with an element that does not read as a byte falls through to the general message
    // below.
    if (v.is_array() && read<std::vector<uint8_t>>(v))
        return std::unexpected(std::string(image_raw_bytes_message));
    if (auto rid = read<uint32_t>(v))
        return ImageArg { ImageResourceId { *rid } };
    if (auto image = rgba_object(v)) {
        if (auto usable = check_rgba_image(image->rgba.size(), image->width, image->height); !usable)
            return std::unexpected(std::move(usable.error()));
        return ImageArg { std::move(*image) };
    }
    return std::unexpected(no_matching_variant("Image"));
}

} // namespace pelmora::json

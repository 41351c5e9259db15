#pragma once

// Image arguments (`ImageArg`), tried in order: a string (a file path), an array of
// bytes (an encoded image file), a number (the rid of an image resource) and an
// object {"rgba", "width", "height"}. There is no image decoder, so only the last
// two yield an image; the first two fail with their own messages.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_fwd.h"
#include "platform/types.h"

namespace pelmora::commands {

inline constexpr std::string_view image_file_path_message = "expected RGBA image data, found a file path";
inline constexpr std::string_view image_raw_bytes_message = "expected RGBA image data, found raw bytes";

// Looked up by the caller in its resource tables.
struct ImageResourceId {
    uint32_t rid { 0 };
    bool operator==(const ImageResourceId&) const = default;
};

// Four bytes per pixel (red, green, blue, alpha), rows from the top.
struct RgbaImage {
    std::vector<uint8_t> rgba;
    uint32_t width { 0 };
    uint32_t height { 0 };
    // Borrows the pixels; valid while this image lives and is not changed.
    platform::ImageView view() const { return { rgba.data(), width, height }; }
    bool operator==(const RgbaImage&) const = default;
};

struct ImageArg {
    std::variant<ImageResourceId, RgbaImage> value;
    bool operator==(const ImageArg&) const = default;
};

// A usable image has a width and a height above zero and exactly width × height × 4
// bytes. The image argument checks this when it is read; an image resource (whose
// creation does not check) is checked when it is put to use.
std::expected<void, std::string> check_rgba_image(size_t byte_count, uint32_t width, uint32_t height);

} // namespace pelmora::commands

namespace pelmora::json {

template<> struct Read<commands::ImageArg> {
    static std::expected<commands::ImageArg, std::string> from(const Value&);
};

} // namespace pelmora::json

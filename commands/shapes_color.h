#pragma once

// Color arguments, accepted in four forms tried in order: a hex string ("#fff",
// "ffffff", "#ffffffff", blanks around it allowed), [r, g, b], [r, g, b, a], and
// {"red", "green", "blue", "alpha"?}. Alpha defaults to 255.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "platform/types.h"

namespace pelmora::commands {

struct Color {
    platform::Rgba rgba;
    bool operator==(const Color&) const = default;
};

inline constexpr std::string_view hex_color_length_message
    = "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
inline constexpr std::string_view hex_color_digit_message
    = "Invalid hex color digit, must be one of 0-9, a-f or A-F, for example: #fff, #ffffff, or #ffffffff";

// The string form alone: trimmed, one leading "#" dropped, 3, 6 or 8 hex digits.
std::expected<platform::Rgba, std::string> parse_hex_color(std::string_view text);

} // namespace pelmora::commands

namespace pelmora::json {

template<> struct Read<commands::Color> {
    static std::expected<commands::Color, std::string> from(const Value&);
};

} // namespace pelmora::json

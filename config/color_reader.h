#pragma once

// Colors as pages and records write them: "#rgb", "#rrggbb", "#rrggbbaa", [r, g, b],
// [r, g, b, a] or {"red", "green", "blue", "alpha"?}.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "platform/types.h"

namespace pelmora::config {

inline constexpr std::string_view hex_color_length_message
    = "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
inline constexpr std::string_view hex_color_digit_message
    = "Invalid hex color digit, must be one of 0-9, a-f or A-F, for example: #fff, #ffffff, or #ffffffff";

// Surrounding white space trimmed, one leading "#" dropped, then 3, 6 or 8 hex digits.
std::expected<platform::Rgba, std::string> parse_hex_color(std::string_view text);

// The four forms in order; a value of none of them fails with the no-matching-form message.
std::expected<platform::Rgba, std::string> read_color(const json::Value&);

} // namespace pelmora::config

template<> struct pelmora::json::Read<pelmora::platform::Rgba> {
    static std::expected<platform::Rgba, std::string> from(const Value& v) { return config::read_color(v); }
};

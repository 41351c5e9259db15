/*
 * Reads color arguments into 8-bit RGBA. The reader at the end chooses by JSON type: a string goes
 * to the hex parser alone and its error is returned as it is, while other values are tried as an
 * array of components and then as an object. Those two attempts answer with an empty optional, so
 * their failures end in one general message.
 */
#include "commands/shapes_color.h"

#include "commands/shapes_support.h"
#include "commands/shapes_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

namespace pelmora::commands {

namespace {

std::optional<uint8_t> hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::optional<platform::Rgba> from_components(const json::Value& v)
{
    // Three components are tried first and get an alpha of 255; a four-element array fails that
    // read and goes on to the next.
    if (auto rgb = json::read<std::tuple<uint8_t, uint8_t, uint8_t>>(v))
        return platform::Rgba { std::get<0>(*rgb), std::get<1>(*rgb), std::get<2>(*rgb), 255 };
    if (auto rgba = json::read<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>>(v))
        return platform::Rgba { std::get<0>(*rgba), std::get<1>(*rgba), std::get<2>(*rgba),
            std::get<3>(*rgba) };
    return std::nullopt;
}

std::optional<platform::Rgba> from_object(const json::Value& v)
{
    static constexpr std::array<json::FieldSpec, 4> fields {
        json::FieldSpec { "red" },
        json::FieldSpec { "green" },
        json::FieldSpec { "blue" },
        json::FieldSpec { "alpha" },
    };
    std::array<std::optional<uint8_t>, 4> channels {};
    auto walked = json::walk_object(
        v, "struct Color", fields,
        [&](size_t field, const json::Value& value) { return json::read_into(value, channels[field]); },
        json::UnknownKeys::Ignore);
    // A channel stays empty when its key is absent, so red, green and blue are required while a
    // missing alpha becomes 255.
    if (!walked || !channels[0] || !channels[1] || !channels[2])
        return std::nullopt;
    return platform::Rgba { *channels[0], *channels[1], *channels[2], channels[3].value_or(255) };
}

} // namespace

std::expected<platform::Rgba, std::string> parse_hex_color(std::string_view text)
{
    auto digits = trim_white_space(text);
    if (digits.starts_with('#'))
        digits.remove_prefix(1);
    // The length test comes before the digits are looked at and keeps the index into `nibbles`
    // below 8. Only one # was dropped, so ##fff has 4 characters left and fails here.
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8)
        return std::unexpected(std::string(hex_color_length_message));

    std::array<uint8_t, 8> nibbles {};
    for (size_t i = 0; i < digits.size(); ++i) {
        auto value = hex_value(digits[i]);
        if (!value)
            return std::unexpected(std::string(hex_color_digit_message));
        nibbles[i] = *value;
    }
    // Joins two nibbles, the high one first: 8 and 0 give 8 * 16 + 0 = 128.
    auto byte
        = [&](size_t pair) { return static_cast<uint8_t>(nibbles[pair * 2] * 16 + nibbles[pair * 2 + 1]); };
    if (digits.size() == 3) {
        // n * 17 equals n * 16 + n, the digit written twice: a becomes 10 * 17 = 170, the same as
        // aa.
        auto twice = [](uint8_t n) { return static_cast<uint8_t>(n * 17); };
        return platform::Rgba { twice(nibbles[0]), twice(nibbles[1]), twice(nibbles[2]), 255 };
    }
    return platform::Rgba { byte(0), byte(1), byte(2), digits.size() == 8 ? byte(3) : uint8_t { 255 } };
}

} // namespace pelmora::commands

namespace pelmora::json {

std::expected<commands::Color, std::string> Read<commands::Color>::from(const Value& v)
{
    if (v.is_string())
        return commands::mapped(commands::parse_hex_color(v.get_ref<const std::string&>()),
            [](platform::Rgba rgba) { return commands::Color { rgba }; });
    if (auto rgba = commands::from_components(v))
        return commands::Color { *rgba };
    if (auto rgba = commands::from_object(v))
        return commands::Color { *rgba };
    return std::unexpected(no_matching_variant("Color"));
}

} // namespace pelmora::json

/*
 * Reads a colour from JSON into 8-bit RGBA, with alpha 255 where the input gives none. A string
 * goes to the hex parser alone and keeps that parser's error. Other values are tried as three
 * numbers, four numbers and an object, and when none fits, the errors of the attempts give way to
 * one general message.
 */
#include "config/color_reader.h"

#include <array>
#include <optional>

namespace pelmora::config {

namespace {

constexpr std::string_view white_space = " \t\n\r\f\v";

std::optional<uint8_t> hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::expected<platform::Rgba, std::string> read_rgba_object(const json::Value& v)
{
    static constexpr std::array<json::FieldNames, 4> fields { {
        { "red" },
        { "green" },
        { "blue" },
        { "alpha" },
    } };
    // Optional, so that a channel left out can be told from one written as 0.
    std::array<std::optional<uint8_t>, 4> channels;
    auto walked = json::walk_object(
        v, "struct Rgba", fields,
        [&](size_t field, const json::Value& value) { return json::read_into(value, channels[field]); },
        json::UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(walked.error());
    // Stops before index 3, so the first missing of red, green and blue is named in the error
    // while alpha may be absent.
    for (size_t i = 0; i < 3; ++i)
        if (!channels[i])
            return std::unexpected(json::missing_field(fields[i].name));
    return platform::Rgba { *channels[0], *channels[1], *channels[2], channels[3].value_or(255) };
}

} // namespace

std::expected<platform::Rgba, std::string> parse_hex_color(std::string_view text)
{
    auto first = text.find_first_not_of(white_space);
    text = first == std::string_view::npos
        ? std::string_view {}
        : text.substr(first, text.find_last_not_of(white_space) - first + 1);
    // Only one "#" goes: "##fff" leaves four characters and fails on its length.
    if (text.starts_with('#'))
        text.remove_prefix(1);

    std::array<uint8_t, 8> digits {};
    // Must come before the loop, which writes one entry per character into an array of eight.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8)
        return std::unexpected(std::string(hex_color_length_message));
    for (size_t i = 0; i < text.size(); ++i) {
        auto digit = hex_digit(text[i]);
        if (!digit)
            return std::unexpected(std::string(hex_color_digit_message));
        digits[i] = *digit;
    }
    if (text.size() == 3) {
        // Times 17 repeats the digit, as "#rgb" is short for "#rrggbb": f is 15 and gives 255, 8
        // gives 136, which is 0x88.
        auto doubled = [](uint8_t d) { return static_cast<uint8_t>(d * 17); };
        return platform::Rgba { doubled(digits[0]), doubled(digits[1]), doubled(digits[2]), 255 };
    }
    // Joins digits 2i and 2i + 1: "80" gives 8 * 16 + 0 = 128. pair(3) uses digits 6 and 7, so it
    // is read only for eight-digit text.
    auto pair = [&](size_t i) { return static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]); };
    return platform::Rgba { pair(0), pair(1), pair(2), text.size() == 8 ? pair(3) : uint8_t { 255 } };
}

std::expected<platform::Rgba, std::string> read_color(const json::Value& v)
{
    // A string is always meant as hex, so its own message is more useful than the generic one.
    if (v.is_string())
        return parse_hex_color(v.get_ref<const std::string&>());
    if (auto rgb = json::read<std::tuple<uint8_t, uint8_t, uint8_t>>(v))
        return platform::Rgba { std::get<0>(*rgb), std::get<1>(*rgb), std::get<2>(*rgb), 255 };
    if (auto rgba = json::read<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>>(v))
        return platform::Rgba { std::get<0>(*rgba), std::get<1>(*rgba), std::get<2>(*rgba),
            std::get<3>(*rgba) };
    if (auto object = read_rgba_object(v))
        return *object;
    return std::unexpected(json::no_matching_variant("Color"));
}

} // namespace pelmora::config

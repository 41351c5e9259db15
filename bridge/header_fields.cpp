/*
 * Looks up fields in a header list and turns their values into checked text or numbers, wording
 * each refusal as an error string. The two required readers form a chain: the number reader goes
 * through the text reader, which finds the first match and then checks its bytes. A missing or
 * non-text header is therefore reported before a malformed number. Text results are views, not
 * copies, so they must not outlive the header values.
 */
#include "bridge/header_fields.h"

#include <algorithm>

#include <fmt/format.h>

namespace pelmora::bridge {

namespace {

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_token_char(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

} // namespace

std::optional<std::string_view> find_header(const platform::HeaderList& headers, std::string_view name)
{
    for (const auto& [field, value] : headers) {
        if (equals_ignoring_ascii_case(field, name))
            return std::string_view(value);
    }
    // No match is distinct from a field that is present but empty, which gives an empty view.
    return std::nullopt;
}

bool is_visible_ascii(std::string_view value)
{
    // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they exceed
    // 0x7e).
    return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); });
}

std::optional<uint32_t> parse_decimal_u32(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // Catches a lone "+" as well as empty text.
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so value is at most UINT32_MAX before the next multiplication
        // and cannot overflow 64 bits: "4294967295" passes, "4294967296" stops at its last digit.
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

bool is_header_name(std::string_view name)
{
    return !name.empty() && std::ranges::all_of(name, is_token_char);
}

bool is_header_value(std::string_view value)
{
    return std::ranges::none_of(value, [](char c) {
        // Unsigned, so that bytes from 0x80 up are not taken for control characters; they are
        // accepted here, though is_visible_ascii refuses them.
        auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

std::expected<std::string_view, std::string> required_text_header(
    const platform::HeaderList& headers, std::string_view name)
{
    auto value = find_header(headers, name);
    if (!value)
        return std::unexpected(fmt::format("missing {} header", name));
    if (!is_visible_ascii(*value))
        return std::unexpected(fmt::format("{} header value must be a string", name));
    return *value;
}

std::expected<uint32_t, std::string> required_u32_header(
    const platform::HeaderList& headers, std::string_view name)
{
    auto text = required_text_header(headers, name);
    if (!text)
        return std::unexpected(std::move(text.error()));
    auto number = parse_decimal_u32(*text);
    if (!number)
        return std::unexpected(fmt::format("{} header value must be a u32", name));
    return *number;
}

} // namespace pelmora::bridge

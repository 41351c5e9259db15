#pragma once

// Reading HTTP header fields: names match case-insensitively, values are bytes.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace pelmora::bridge {

// The first field named `name` (ASCII case-insensitive), if any.
std::optional<std::string_view> find_header(const platform::HeaderList& headers, std::string_view name);

// Visible ASCII and tab: what a header value must hold to be read as text.
bool is_visible_ascii(std::string_view value);

// A decimal unsigned 32-bit number with an optional leading "+"; nothing else
// (no sign "-", no fraction, no blanks, no overflow).
std::optional<uint32_t> parse_decimal_u32(std::string_view text);

// An HTTP token: what a header name must be.
bool is_header_name(std::string_view name);
// No control characters other than tab.
bool is_header_value(std::string_view value);

// The value of a required text header: "missing {name} header", or
// "{name} header value must be a string" when it is not visible ASCII.
std::expected<std::string_view, std::string> required_text_header(
    const platform::HeaderList& headers, std::string_view name);

// As required_text_header, then "{name} header value must be a u32".
std::expected<uint32_t, std::string> required_u32_header(
    const platform::HeaderList& headers, std::string_view name);

} // namespace pelmora::bridge

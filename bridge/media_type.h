#pragma once

// Media types of Content-Type values.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::bridge {

// The essence ("type/subtype", lower case) of a media type, parameters set
// aside; nothing when `value` is not a valid media type.
std::optional<std::string> media_type_essence(std::string_view value);

// The media type of a call request. A missing Content-Type, or one holding
// anything but visible ASCII and tab, counts as "application/octet-stream";
// one that is not a valid media type fails with "unknown content type".
std::expected<std::string, std::string> request_media_type(std::optional<std::string_view> content_type);

} // namespace pelmora::bridge

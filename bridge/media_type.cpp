/*
 * Reduces a Content-Type value to its lower-case "type/subtype" and derives the media type of a
 * call request from it. The text is trimmed, split at the first slash and cut at the first
 * semicolon after that, and both halves must then pass as header names. A request without a usable
 * value gets the default type, while one whose value does not parse gets an error.
 */
#include "bridge/media_type.h"

#include <algorithm>

#include "bridge/header_fields.h"
#include "bridge/protocol.h"

namespace pelmora::bridge {

namespace {

bool is_http_whitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim_end(std::string_view text)
{
    while (!text.empty() && is_http_whitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && is_http_whitespace(text.front()))
        text.remove_prefix(1);
    return trim_end(text);
}

std::string lower(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return out;
}

} // namespace

std::optional<std::string> media_type_essence(std::string_view value)
{
    value = trim(value);
    auto slash = value.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view type = value.substr(0, slash);
    std::string_view rest = value.substr(slash + 1);
    // " Text/HTML ; charset=utf-8" leaves "HTML" here and ends as "text/html". Without a
    // semicolon, find gives npos and substr keeps the whole rest.
    std::string_view subtype = trim_end(rest.substr(0, rest.find(';')));
    // Parameters never make a media type invalid: a malformed one is skipped.
    if (!is_header_name(type) || !is_header_name(subtype))
        return std::nullopt;
    return lower(type) + '/' + lower(subtype);
}

std::expected<std::string, std::string> request_media_type(std::optional<std::string_view> content_type)
{
    if (!content_type || !is_visible_ascii(*content_type))
        return std::string(octet_stream_media_type);
    auto essence = media_type_essence(*content_type);
    if (!essence)
        return std::unexpected(std::string("unknown content type"));
    return std::move(*essence);
}

} // namespace pelmora::bridge

/*
 * Decides whether a name may be used for an event, and applies that rule when a command argument
 * is read from JSON. Validation walks the bytes first and decodes UTF-8 when it meets a byte
 * outside ASCII; ICU's character properties then decide what counts as a letter or digit.
 */
#include "bridge/event_name.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "base/utf8.h"

namespace pelmora::bridge {

namespace {

bool is_alphanumeric(char32_t c)
{
    auto code_point = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(code_point, UCHAR_ALPHABETIC))
        return true;
    // Numeric: decimal digits, letter numbers and other numbers of any script.
    return (U_GET_GC_MASK(code_point) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_name_character(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '/' || c == ':' || c == '_';
    }
    // The lossy decoder's U+FFFD for bytes that are not UTF-8 is a symbol, so
    // such a name fails here too.
    return is_alphanumeric(c);
}

} // namespace

bool is_valid_event_name(std::string_view name)
{
    // Names in pure ASCII are settled in this loop without decoding: "my event" fails at the
    // space, while "größe" leaves at the first byte of "ö" and is then decoded and checked from
    // its start. An empty name passes.
    bool ascii = true;
    for (char byte : name) {
        // char may be signed, so without the cast bytes from 0x80 up could compare as negative.
        if (static_cast<unsigned char>(byte) >= 0x80) {
            ascii = false;
            break;
        }
        if (!is_name_character(static_cast<unsigned char>(byte)))
            return false;
    }
    if (ascii)
        return true;
    for (char32_t c : utf8::decode_lossy(name)) {
        if (!is_name_character(c))
            return false;
    }
    return true;
}

std::string host_event_name_refusal(std::string_view name)
{
    return fmt::format("only alphanumeric, '-', '/', ':', '_' permitted for event names: {}", name);
}

} // namespace pelmora::bridge

std::expected<pelmora::bridge::EventName, std::string> pelmora::json::Read<pelmora::bridge::EventName>::from(
    const Value& v)
{
    auto name = json::read<std::string>(v);
    if (!name)
        return std::unexpected(std::move(name.error()));
    if (!bridge::is_valid_event_name(*name))
        return std::unexpected(std::string(bridge::invalid_event_name_message));
    return bridge::EventName { std::move(*name) };
}

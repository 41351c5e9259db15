/*
 * Converts between UTF-8 and UTF-16 by decoding one code point at a time and encoding it again in
 * the other form. Both directions walk the input by index up to its length, so a zero unit is
 * ordinary text and empty input gives an empty result. Malformed input never ends the walk: the
 * decoding loops substitute the replacement character, and the append helpers, which check
 * nothing, rely on that.
 */
#include "platform/macos/text_conversion.h"

#include <cstdint>

namespace pelmora::platform::macos {

namespace {

constexpr char32_t replacement = 0xFFFD;

void append_utf16(std::u16string& out, char32_t code_point)
{
    if (code_point < 0x10000) {
        out += static_cast<char16_t>(code_point);
        return;
    }
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200, give
    // 0xDE00.
    code_point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code_point >> 10));
    out += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
}

void append_utf8(std::string& out, char32_t code_point)
{
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

bool is_high_surrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string utf16_from_utf8(std::string_view bytes)
{
    std::u16string out;
    // Enough for the whole result, since no sequence yields more units than it has bytes.
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        auto lead = static_cast<uint8_t>(bytes[at]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++at;
            continue;
        }
        // The continuation count and the range of the first continuation byte,
        // which rules out overlong forms, surrogates and values past U+10FFFF.
        int more = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        char32_t code_point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code_point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code_point = lead & 0x0F;
            // E0 80 would be overlong, and ED A0 would begin the surrogates at U+D800.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code_point = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A stray continuation byte or an impossible lead costs one byte, so decoding resumes
            // at the next.
            out += static_cast<char16_t>(replacement);
            ++at;
            continue;
        }
        ++at;
        int taken = 0;
        // A byte out of range is not consumed but read again as a lead: E2 82 41 gives U+FFFD,
        // then "A".
        while (taken < more && at < bytes.size()) {
            auto next = static_cast<uint8_t>(bytes[at]);
            if (next < low || next > high)
                break;
            code_point = (code_point << 6) | (next & 0x3F);
            // Only the first continuation byte has a narrowed range.
            low = 0x80;
            high = 0xBF;
            ++at;
            ++taken;
        }
        // Fewer bytes taken than announced means a broken or truncated sequence, and the partial
        // value is dropped.
        append_utf16(out, taken == more ? code_point : replacement);
    }
    return out;
}

std::string utf8_from_utf16(std::u16string_view units)
{
    std::string out;
    // Only a starting size: one unit can need three bytes.
    out.reserve(units.size());
    for (size_t at = 0; at < units.size(); ++at) {
        char16_t unit = units[at];
        if (is_high_surrogate(unit) && at + 1 < units.size() && is_low_surrogate(units[at + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            char32_t code_point = 0x10000 + ((char32_t { unit } - 0xD800) << 10) + (units[at + 1] - 0xDC00);
            append_utf8(out, code_point);
            // Steps over the low half, which would otherwise be replaced as unpaired.
            ++at;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

} // namespace pelmora::platform::macos

/*
 * Lower-cases and trims UTF-8 text through ICU without keeping state: lowering returns a new
 * string, while trimming returns a view into the caller's bytes, which must outlive it.
 */
#include "commands/shapes_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace pelmora::commands {

std::string lower_case(std::string_view text)
{
    // Names are ASCII; skip ICU for the common case.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    auto unicode
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string_view trim_white_space(std::string_view text)
{
    // Decodes the code point at offset and reports its byte length. ICU gives a negative value for
    // ill-formed UTF-8, which therefore counts as no space and stops the trimming.
    auto is_space_at = [&](size_t offset, size_t& length) {
        int32_t i = static_cast<int32_t>(offset);
        UChar32 c;
        U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
        length = static_cast<size_t>(i) - offset;
        return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    };
    size_t begin = 0;
    size_t length = 0;
    while (begin < text.size() && is_space_at(begin, length))
        begin += length;
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        // For "a" followed by U+00A0 (bytes 61 C2 A0), end goes from 3 to 1. A decoded length that
        // stops short of end means stray bytes follow, and they are kept.
        if (!is_space_at(start, length) || start + length != end)
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace pelmora::commands

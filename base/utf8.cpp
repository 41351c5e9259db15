/*
 * Reads UTF-8 that may be broken and puts U+FFFD in place of what is invalid. One decoding loop
 * serves both public decoders, which differ only in the callback: one collects code points, the
 * other re-encodes them through append. The loop holds the state of the current sequence between
 * bytes, and that state must be back at its start values before a new lead byte is read.
 */
#include "base/utf8.h"

#include <cstdint>

namespace pelmora::utf8 {

namespace {

// Walks the bytes with the Encoding Standard's UTF-8 decoder and hands every code point to `emit`.
template<typename Emit> void decode(std::string_view bytes, Emit&& emit)
{
    char32_t code_point = 0;
    int bytes_needed = 0;
    int bytes_seen = 0;
    // These bound the next continuation byte. Some lead bytes narrow them for the byte that
    // follows, after which the full range must be restored.
    uint8_t lower = 0x80;
    uint8_t upper = 0xBF;
    for (size_t i = 0; i < bytes.size();) {
        auto byte = static_cast<uint8_t>(bytes[i]);
        if (bytes_needed == 0) {
            ++i;
            if (byte <= 0x7F) {
                emit(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                // 0xC0 and 0xC1 are left out because they could only start overlong forms of
                // ASCII.
                bytes_needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // After 0xE0 a byte below 0xA0 would make an overlong form, and after 0xED one
                // above 0x9F would make a surrogate.
                if (byte == 0xE0)
                    lower = 0xA0;
                if (byte == 0xED)
                    upper = 0x9F;
                bytes_needed = 2;
                code_point = byte & 0xF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                // After 0xF0 a byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
                // would go past U+10FFFF.
                if (byte == 0xF0)
                    lower = 0x90;
                if (byte == 0xF4)
                    upper = 0x8F;
                bytes_needed = 3;
                code_point = byte & 0x7;
            } else {
                emit(replacement_character);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The offending byte is not consumed: it may start the next sequence.
            code_point = 0;
            bytes_needed = bytes_seen = 0;
            lower = 0x80;
            upper = 0xBF;
            // The bytes E2 82 41 give one U+FFFD here and then 'A' on the next pass.
            emit(replacement_character);
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++bytes_seen == bytes_needed) {
            emit(code_point);
            code_point = 0;
            bytes_needed = bytes_seen = 0;
        }
    }
    // Input that stops inside a sequence gives one U+FFFD, however many of its bytes were read.
    if (bytes_needed != 0)
        emit(replacement_character);
}

} // namespace

std::u32string decode_lossy(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    decode(bytes, [&](char32_t c) { out.push_back(c); });
    return out;
}

std::string sanitize_lossy(std::string_view bytes)
{
    std::string out;
    // This is only a starting size, since one invalid byte grows into the three bytes of U+FFFD.
    out.reserve(bytes.size());
    decode(bytes, [&](char32_t c) { append(out, c); });
    return out;
}

// Expects a valid code point and does not check it. U+FFFD takes the three-byte branch and gives
// EF BF BD.
void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace pelmora::utf8

/*
 * Decides which characters must be escaped in each part of a URL, and converts between bytes and
 * their "%XX" form. The sets all grow out of the C0 control test, with larger ones calling smaller
 * ones, so a change to one reaches those built on it. Encoding takes code points and escapes their
 * UTF-8 bytes, while decoding works on raw bytes and may produce invalid UTF-8.
 */
#include "base/url_percent_encode.h"

#include "base/utf8.h"

namespace pelmora::url {

namespace {

bool in_c0_control_set(char32_t c)
{
    // Everything above '~' counts, so non-ASCII code points are escaped in every set.
    return c <= 0x1F || c > 0x7E;
}

bool in_fragment_set(char32_t c)
{
    return in_c0_control_set(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}

bool in_query_set(char32_t c)
{
    // This builds on the control set, not on the fragment set: '#' is added and the backtick is
    // left alone.
    return in_c0_control_set(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}

bool in_special_query_set(char32_t c)
{
    return in_query_set(c) || c == '\'';
}

bool in_path_set(char32_t c)
{
    return in_query_set(c) || c == '?' || c == '`' || c == '{' || c == '}';
}

bool in_userinfo_set(char32_t c)
{
    return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@'
        || (c >= '[' && c <= '^') || c == '|';
}

bool in_component_set(char32_t c)
{
    // The range from '$' to '&' includes '%', which no other set escapes, so "%20" encoded with
    // this set becomes "%2520".
    return in_userinfo_set(c) || (c >= '$' && c <= '&') || c == '+' || c == ',';
}

constexpr char hex_upper[] = "0123456789ABCDEF";

} // namespace

bool in_encode_set(char32_t c, EncodeSet set)
{
    switch (set) {
    case EncodeSet::C0Control:
        return in_c0_control_set(c);
    case EncodeSet::Fragment:
        return in_fragment_set(c);
    case EncodeSet::Query:
        return in_query_set(c);
    case EncodeSet::SpecialQuery:
        return in_special_query_set(c);
    case EncodeSet::Path:
        return in_path_set(c);
    case EncodeSet::Userinfo:
        return in_userinfo_set(c);
    case EncodeSet::Component:
        return in_component_set(c);
    }
    return true;
}

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set)
{
    if (!in_encode_set(c, set)) {
        // The cast loses nothing, because code points above 0x7E are in every set and do not get
        // here.
        out.push_back(static_cast<char>(c));
        return;
    }
    // U+00E9 becomes the bytes C3 A9 and is written as "%C3%A9".
    std::string bytes;
    utf8::append(bytes, c);
    for (unsigned char byte : bytes) {
        out.push_back('%');
        out.push_back(hex_upper[byte >> 4]);
        out.push_back(hex_upper[byte & 0xF]);
    }
}

bool is_ascii_hex_digit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Callers must check is_ascii_hex_digit first, since anything else falls through to the last line
// and gives a meaningless number.
int hex_value(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return static_cast<int>(c - 'A' + 10);
}

std::string percent_decode_bytes(std::string_view input)
{
    std::string out;
    out.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        char c = input[i];
        if (c == '%' && i + 2 < input.size() && is_ascii_hex_digit(static_cast<unsigned char>(input[i + 1]))
            && is_ascii_hex_digit(static_cast<unsigned char>(input[i + 2]))) {
            out.push_back(static_cast<char>(hex_value(static_cast<unsigned char>(input[i + 1])) * 16
                + hex_value(static_cast<unsigned char>(input[i + 2]))));
            // Decoded output is not scanned again, so "%2541" gives "%41".
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace pelmora::url

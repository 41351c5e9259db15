#pragma once

#include <string>
#include <string_view>

namespace pelmora::url {

// The URL Standard's percent-encode sets; each one contains the previous one listed here.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo, Component };

bool in_encode_set(char32_t code_point, EncodeSet set);

// UTF-8 encodes the code point and appends it, percent-encoding the bytes of code points in the set.
void append_percent_encoded(std::string& out, char32_t code_point, EncodeSet set);

// Replaces each "%XX" (two hex digits) with its byte; other bytes, including lone '%', are kept.
std::string percent_decode_bytes(std::string_view input);

bool is_ascii_hex_digit(char32_t c);
int hex_value(char32_t c);

} // namespace pelmora::url

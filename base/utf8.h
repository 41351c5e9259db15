#pragma once

#include <string>
#include <string_view>

namespace pelmora::utf8 {

inline constexpr char32_t replacement_character = 0xFFFD;

// Decodes UTF-8 the way a browser's decoder does: each maximal invalid subsequence becomes one U+FFFD.
std::u32string decode_lossy(std::string_view bytes);

// Same decoding, re-encoded as UTF-8, so the result is always valid UTF-8.
std::string sanitize_lossy(std::string_view bytes);

void append(std::string& out, char32_t code_point);

} // namespace pelmora::utf8

#pragma once

// JSON text in and out of the bridge, with messages fit for a page.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_reader.h"

namespace pelmora::bridge {

// Deeper nesting than this is refused before parsing: nested values are walked
// recursively when written or destroyed, and a page must not be able to make
// that exhaust a thread's stack.
inline constexpr size_t json_nesting_limit = 128;

// Where a long array of integers 0..255 (at least 64 of them, written as plain
// digits) may be kept as its bytes, a packed byte array (json::is_packed_bytes),
// instead of one value per element. Only a call's arguments are packed: they
// are read with json::read, which takes a packed array exactly as the array it
// was written as (json_reader.h); nothing else ever sees one.
enum class PackedBytes {
    Nowhere,
    TopLevelMembers, // members of the top-level object (a request body)
    PayloadMembers, // members of the top-level object's `payload` object (a post message)
};

// Strict JSON text (no trailing content, valid UTF-8, no NUL byte anywhere).
// Fails with the parser's message, e.g. "syntax error while parsing value -
// invalid literal; last read: 'x' at line 1, column 1". Linear in the size of
// the text; an object that gives a key twice keeps both members, in document
// order, so that its reader can refuse it. Accepts and refuses the same texts,
// with the same messages, whatever `packed` says.
std::expected<json::Value, std::string> parse_json_text(
    std::string_view text, PackedBytes packed = PackedBytes::Nowhere);

// Checks `text` as parse_json_text does (same messages) without building its
// value, and gives the string values of the member `member` of the top-level
// object, as many as the text gives (none when there is no such member, when it
// is not a string, or when the text is not an object). For looking at one
// field before a message is worth reading whole.
std::expected<std::vector<std::string>, std::string> scan_member_strings(
    std::string_view text, std::string_view member);

// Compact JSON text. Fails with the writer's message when a string holds bytes
// that are not UTF-8.
std::expected<std::string, std::string> write_json_text(const json::Value& value);

} // namespace pelmora::bridge

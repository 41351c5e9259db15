#pragma once

// JSON text in and out of the bridge, with messages fit for a page.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_reader.h"

namespace pelmora::bridge {

// Deeper nesting than this is refused before parsing: nested values are walked
// recursively when written or destroyed, and a page must not be able to make
// that exhaust a thread's stack.
inline constexpr size_t json_nesting_limit = 128;

// Strict JSON text (no trailing content, valid UTF-8). Fails with the parser's
// message, e.g. "syntax error while parsing value - invalid literal; last read:
// 'x' at line 1, column 1".
std::expected<json::Value, std::string> parse_json_text(std::string_view text);

// Compact JSON text. Fails with the writer's message when a string holds bytes
// that are not UTF-8.
std::expected<std::string, std::string> write_json_text(const json::Value& value);

} // namespace pelmora::bridge

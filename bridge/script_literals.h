#pragma once

// Writing host values into page script source.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora::bridge {

// Sources longer than this that start with "{" or "[" reach the page through
// JSON.parse, whose parser is much faster on large data than the script parser.
inline constexpr std::size_t json_parse_threshold = 10240;
// The engine's longest string: at this escaped length or beyond a literal
// cannot hold the text, so the source is left as a script expression.
inline constexpr std::size_t json_parse_literal_limit = 1073741822;

// The content of a single-quoted script string literal for `text`: backslash
// and single quote get a backslash. Line terminators (LF, CR, U+2028, U+2029)
// and other C0 controls become escapes too: a raw line terminator would end the
// literal (or, for U+2028/U+2029, does in engines older than ES2019). Each
// escape stands for the same character, so the literal's value is `text`.
std::string single_quoted_content(std::string_view text);
std::size_t single_quoted_content_size(std::string_view text);

// 'text' as a single-quoted script string literal.
std::string single_quoted_literal(std::string_view text);

// `text` as a double-quoted JSON string literal that is also a valid script
// string literal in every engine (U+2028 and U+2029 escaped). Invalid UTF-8
// sequences become U+FFFD.
std::string json_string_literal(std::string_view text);

// A template value: JSON.parse('<json_text>') with the literal escaped as above.
std::string template_value(std::string_view json_text);

// Whether JSON text of this size, first byte and escaped size goes through
// JSON.parse (the size rule).
bool wraps_in_json_parse(std::size_t size, char first, std::size_t escaped_size);

// JSON text as a script expression with the same value:
// - wrapped in JSON.parse by the size rule;
// - also wrapped when an object in it may have a member named __proto__ (the
//   name written plainly, or any \u escape in the text): an object literal
//   would make that member the object's prototype (and reject it twice), while
//   JSON.parse keeps it a member;
// - otherwise the text itself, with raw U+2028/U+2029 escaped.
std::string json_source(std::string_view json_text);

} // namespace pelmora::bridge

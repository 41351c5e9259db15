#pragma once

// Finding one member of a top-level JSON object in text that may not be valid
// JSON at all: a post message that the parser refuses is still answered when
// it carries the right invocation key, so the key must be found without the
// parser's help.

#include <string_view>
#include <vector>

namespace pelmora::bridge {

// The raw contents (between the quotes, escapes left as written) of every
// string value given to the member `member` of the top-level object, as far as
// the text can be followed: strings are skipped by their quotes and escapes,
// nesting by its brackets, and nothing else is checked. Linear in the size of
// the text; builds nothing but the result.
std::vector<std::string_view> scan_member_strings_leniently(std::string_view text, std::string_view member);

} // namespace pelmora::bridge

#pragma once

// Shell wildcard matching of labels: `*` (any run, including none), `?` (one
// character), bracket expressions (`[abc]`, ranges `[a-z]`, negation with `!` or `^`;
// a `]` right after the opening bracket or negation sign is literal), and backslash
// escaping the next character. Matching is by code point and case-sensitive; a slash
// and a leading dot are ordinary characters. A `[` with no closing `]` is literal, as
// is a trailing backslash.

#include <string_view>

namespace pelmora::glob {

bool matches(std::string_view pattern, std::string_view text);

} // namespace pelmora::glob

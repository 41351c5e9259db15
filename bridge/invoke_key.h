#pragma once

// The per-run invocation key that every call presents.

#include <string_view>

namespace pelmora::bridge {

inline constexpr std::string_view wrong_key_diagnostic
    = "pelmora: dropped a call with a wrong invocation key";

// Byte-for-byte comparison whose time does not depend on where the keys differ.
bool invoke_key_matches(std::string_view presented, std::string_view expected);

// The one line on standard error for a dropped call. It never holds the key.
void report_wrong_invoke_key();

} // namespace pelmora::bridge

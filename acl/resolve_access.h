#pragma once

// Which grant entries let one call run.

#include <optional>
#include <span>
#include <string_view>

#include "acl/call_origin.h"
#include "acl/grant.h"

namespace pelmora::acl {

// The entries of `command` that match the call, in stored order, or nothing when a
// denial applies, the command is not allowed, or no entry matches. Lookup is exact and
// case-sensitive on the whole string.
std::optional<std::span<const CommandGrant>> resolve_access(const AccessPolicy& policy,
    std::string_view command, std::string_view window_label, std::string_view webview_label,
    const CallOrigin& origin);

} // namespace pelmora::acl

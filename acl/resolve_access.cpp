/*
 * Decides one command against the policy's denied map, then its allowed map. A denial looks at the
 * origin alone, while an allowance also needs a matching window or web view label. The result
 * views the policy's own table, so nothing is copied.
 */
#include "acl/resolve_access.h"

#include <algorithm>

#include "base/glob.h"

namespace pelmora::acl {

namespace {

bool context_matches(const GrantContext& context, const CallOrigin& origin)
{
    if (context.kind == GrantContext::Kind::Local)
        return origin.kind == CallOrigin::Kind::Local;
    return origin.kind == CallOrigin::Kind::Remote && glob::matches(context.url_pattern, origin.address);
}

bool any_matches(std::span<const std::string_view> patterns, std::string_view label)
{
    return std::ranges::any_of(
        patterns, [&](std::string_view pattern) { return glob::matches(pattern, label); });
}

bool grant_matches(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label,
    const CallOrigin& origin)
{
    // Either label is enough, and an empty pattern list matches nothing. With window patterns
    // [main] and no web view patterns, the window label alone decides.
    return context_matches(grant.context, origin)
        && (any_matches(grant.webview_patterns, webview_label)
            || any_matches(grant.window_patterns, window_label));
}

} // namespace

std::optional<std::span<const CommandGrant>> resolve_access(const AccessPolicy& policy,
    std::string_view command, std::string_view window_label, std::string_view webview_label,
    const CallOrigin& origin)
{
    // Labels are ignored here: a denial listing only window `main` still blocks the command in
    // every window for a matching origin.
    if (const CommandEntry* denied = AccessPolicy::find(policy.denied(), command)) {
        if (std::ranges::any_of(denied->grants,
                [&](const CommandGrant& grant) { return context_matches(grant.context, origin); }))
            return std::nullopt;
    }
    const CommandEntry* allowed = AccessPolicy::find(policy.allowed(), command);
    if (!allowed)
        return std::nullopt;
    // The policy holds at most one entry per command, so the matching entries are
    // either that one entry or none.
    std::span<const CommandGrant> grants = allowed->grants;
    // The emptiness test must come first, since front() on an empty span is undefined.
    if (grants.empty() || !grant_matches(grants.front(), window_label, webview_label, origin))
        return std::nullopt;
    return grants;
}

} // namespace pelmora::acl

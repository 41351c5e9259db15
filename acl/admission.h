#pragma once

// The decision on every call from a page: admitted (and how it is to be dispatched) or
// refused with the message the page sees.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "acl/call_origin.h"
#include "acl/grant.h"
#include "acl/plugin_command.h"

namespace pelmora::acl {

struct Admission {
    // Whether the policy looked at the call at all. Unexamined calls carry no grants.
    bool examined;
    // The matching entries, for scope lookups by the command.
    std::span<const CommandGrant> grants;
    // The dispatch target for a plugin-form call; nothing for the application's own
    // kind of command (which this program does not serve).
    std::optional<PluginCommand> plugin;
};

// "Command {} not allowed by ACL", with the whole string as sent.
std::string not_allowed_message(std::string_view command);

// `command` exactly as sent; the labels of the calling web view's window and of the web
// view itself; the origin classified from the page address that came with the call.
std::expected<Admission, std::string> admit(const AccessPolicy& policy, std::string_view command,
    std::string_view window_label, std::string_view webview_label, const CallOrigin& origin);

// The same against the compiled-in policy.
std::expected<Admission, std::string> admit(std::string_view command, std::string_view window_label,
    std::string_view webview_label, const CallOrigin& origin);

} // namespace pelmora::acl

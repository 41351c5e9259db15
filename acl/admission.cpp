/*
 * Splits the command for dispatch, then either admits it unexamined or puts it to resolve_access,
 * whose empty result becomes the refusal message.
 */
#include "acl/admission.h"

#include <fmt/format.h>

#include "acl/resolve_access.h"
#include "acl/resolved_policy.h"

namespace pelmora::acl {

std::string not_allowed_message(std::string_view command)
{
    return fmt::format("Command {} not allowed by ACL", command);
}

std::expected<Admission, std::string> admit(const AccessPolicy& policy, std::string_view command,
    std::string_view window_label, std::string_view webview_label, const CallOrigin& origin)
{
    std::optional<PluginCommand> plugin = split_plugin_command(command);
    // The channel fetch string is itself in plugin form, so it has to be excluded by name. A local
    // `greet` under compiled_policy gives false and is admitted.
    bool examined = command != channel_fetch_command
        && (plugin || origin.kind == CallOrigin::Kind::Remote || policy.app_commands_examined());
    if (!examined)
        return Admission { false, {}, plugin };
    auto grants = resolve_access(policy, command, window_label, webview_label, origin);
    if (!grants)
        return std::unexpected(not_allowed_message(command));
    // The grants are a view into the policy's tables, which must outlive the Admission.
    return Admission { true, *grants, plugin };
}

std::expected<Admission, std::string> admit(std::string_view command, std::string_view window_label,
    std::string_view webview_label, const CallOrigin& origin)
{
    return admit(compiled_policy, command, window_label, webview_label, origin);
}

} // namespace pelmora::acl

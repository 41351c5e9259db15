#pragma once

// The plugin form of command strings: `plugin:<module>|<command>`.

#include <optional>
#include <string_view>

namespace pelmora::acl {

inline constexpr std::string_view plugin_prefix = "plugin:";

// Served by the channel module and never examined by the policy.
inline constexpr std::string_view channel_fetch_command = "plugin:__PELMORA_CHANNEL__|fetch";

struct PluginCommand {
    std::string_view module; // text before the first `|` (the whole rest without one)
    std::string_view command; // between the first and a second `|`; empty without a `|`

    constexpr bool operator==(const PluginCommand&) const = default;
};

// Nothing when the string is not in plugin form (the prefix is exact and
// case-sensitive). Text after a second `|` is ignored.
constexpr std::optional<PluginCommand> split_plugin_command(std::string_view command)
{
    if (!command.starts_with(plugin_prefix))
        return std::nullopt;
    std::string_view rest = command.substr(plugin_prefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos)
        return PluginCommand { rest, {} };
    std::string_view after = rest.substr(bar + 1);
    return PluginCommand { rest.substr(0, bar), after.substr(0, after.find('|')) };
}

} // namespace pelmora::acl

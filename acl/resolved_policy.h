#pragma once

// The policy this program runs with: the resolution of its one grant
// (`main-capability`: windows [main], no web views, permissions [core:default], no
// remote addresses), computed from the catalogue by the compiler. Only the resolved
// maps reach the program; the catalogue itself is compile-time input.

#include <array>
#include <optional>
#include <string_view>

#include "acl/grant.h"
#include "acl/grant_resolution.h"

namespace pelmora::acl {

inline constexpr std::string_view grant_name = "main-capability";

namespace resolved {
inline constexpr std::array<std::string_view, 1> granted_permissions { "core:default" };
inline constexpr std::array<std::string_view, 1> main_window_patterns { "main" };

inline constexpr std::array<CommandGrant, 1> main_window_grants { {
    { GrantContext { GrantContext::Kind::Local, {} }, main_window_patterns, {}, std::nullopt },
} };

// Ordered byte-wise by command string.
inline constexpr auto allowed_commands
    = command_entries(GrantedCommands<granted_permissions, Effect::allow>::keys, main_window_grants);
inline constexpr auto denied_commands
    = command_entries(GrantedCommands<granted_permissions, Effect::deny>::keys, main_window_grants);
} // namespace resolved

inline constexpr AccessPolicy compiled_policy { resolved::allowed_commands, resolved::denied_commands,
    false };

} // namespace pelmora::acl

#pragma once

// The shapes of the permission catalogue. Every value is compile-time data: the
// catalogue is a set of constant tables, never built from text.

#include <optional>
#include <span>
#include <string_view>

namespace pelmora::acl {

enum class Effect { allow, deny };

// One permission names exactly one command, which it either allows or denies. No
// permission in the catalogue carries scope values, so the shape has none.
struct PermissionDef {
    std::string_view identifier; // own identifier, e.g. "allow-set-title"
    std::string_view command; // bare command name, e.g. "set_title"
    Effect effect;

    constexpr std::span<const std::string_view> allowed_commands() const
    {
        return { &command, effect == Effect::allow ? 1u : 0u };
    }
    constexpr std::span<const std::string_view> denied_commands() const
    {
        return { &command, effect == Effect::deny ? 1u : 0u };
    }
};

struct PermissionSetDef {
    std::string_view identifier;
    std::span<const std::string_view> members; // in stored order
};

struct ModuleManifest {
    std::string_view key; // e.g. "core:window"
    std::optional<PermissionSetDef> default_set;
    std::span<const PermissionDef> permissions; // byte-wise by identifier
    std::span<const PermissionSetDef> sets; // further sets; empty throughout

    // The module part of command strings: the key without its "core:" prefix.
    // The "core" manifest itself offers no commands and so has no module name.
    constexpr std::string_view module_name() const
    {
        constexpr std::string_view core_prefix = "core:";
        if (key == "core")
            return {};
        return key.starts_with(core_prefix) ? key.substr(core_prefix.size()) : key;
    }
};

} // namespace pelmora::acl

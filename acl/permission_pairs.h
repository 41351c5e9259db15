#pragma once

// A module's permissions follow from its command names: each command c has the pair
// `allow-` c′ and `deny-` c′, where c′ is c with its underscores as dashes. The
// identifiers are written out at compile time, so a manifest lists command names only
// and a command cannot lack one half of its pair.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "acl/permission.h"

namespace pelmora::acl {

inline constexpr std::string_view allow_prefix = "allow-";
inline constexpr std::string_view deny_prefix = "deny-";

constexpr std::string_view identifier_prefix(Effect effect)
{
    return effect == Effect::allow ? allow_prefix : deny_prefix;
}

// Whether `identifier` is the prefix of `effect` followed by `command` with dashes.
constexpr bool follows_identifier_rule(std::string_view identifier, std::string_view command, Effect effect)
{
    std::string_view prefix = identifier_prefix(effect);
    if (!identifier.starts_with(prefix) || identifier.size() != prefix.size() + command.size())
        return false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (identifier[prefix.size() + i] != (command[i] == '_' ? '-' : command[i]))
            return false;
    }
    return true;
}

namespace detail {

inline constexpr std::array<Effect, 2> both_effects { Effect::allow, Effect::deny };

// Lowercase letters and underscores. No dash, so that distinct commands get distinct
// identifiers; and nothing that sorts between a dash and an underscore, so that the
// identifiers keep the byte order of the commands.
constexpr bool is_command_name(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if ((c < 'a' || c > 'z') && c != '_')
            return false;
    }
    return true;
}

template<std::size_t N> consteval std::size_t pair_text_size(const std::array<std::string_view, N>& commands)
{
    std::size_t size = 0;
    for (std::string_view command : commands)
        size += allow_prefix.size() + deny_prefix.size() + 2 * command.size();
    return size;
}

// Every allow- identifier, then every deny- identifier, in the order of `commands`.
template<std::size_t Size, std::size_t N>
consteval std::array<char, Size> pair_text(const std::array<std::string_view, N>& commands)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!is_command_name(commands[i]))
            throw std::logic_error("a command name is lowercase letters and underscores");
        if (i > 0 && commands[i - 1] >= commands[i])
            throw std::logic_error("a module's commands are listed once each, in byte order");
    }
    std::array<char, Size> text {};
    std::size_t at = 0;
    for (Effect effect : both_effects) {
        for (std::string_view command : commands) {
            for (char c : identifier_prefix(effect))
                text[at++] = c;
            for (char c : command)
                text[at++] = c == '_' ? '-' : c;
        }
    }
    return text;
}

// The permissions over `text`: all allow- ones, then all deny- ones, each half in the
// order of the commands, which is byte-wise by identifier (the lookups binary-search).
template<std::size_t N, std::size_t Size>
consteval std::array<PermissionDef, 2 * N> pairs(
    const std::array<std::string_view, N>& commands, const std::array<char, Size>& text)
{
    std::array<PermissionDef, 2 * N> permissions {};
    std::size_t at = 0;
    std::size_t next = 0;
    for (Effect effect : both_effects) {
        for (std::string_view command : commands) {
            std::size_t length = identifier_prefix(effect).size() + command.size();
            permissions[next++] = { std::string_view(text.data() + at, length), command, effect };
            at += length;
        }
    }
    return permissions;
}

} // namespace detail

// The identifiers' characters, for `permission_pairs` to view.
template<const auto& commands>
inline constexpr auto permission_text = detail::pair_text<detail::pair_text_size(commands)>(commands);

// The allow- and deny- permission of every command in `commands` (bare names, listed
// once each in byte order), ordered byte-wise by identifier.
template<const auto& commands>
inline constexpr std::array<PermissionDef, 2 * commands.size()> permission_pairs
    = detail::pairs(commands, permission_text<commands>);

} // namespace pelmora::acl

#pragma once

// A grant's permissions resolved through the catalogue at compile time, into the keys
// of the allowed (or denied) map: `plugin:<module>|<command>`, each once, byte-wise.
// A set reaches its members: those with a colon are full identifiers (the core set
// names module sets), the rest own identifiers in the set's manifest.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#include "acl/catalogue.h"
#include "acl/grant.h"
#include "acl/plugin_command.h"

namespace pelmora::acl {

namespace detail {

inline constexpr std::string_view module_separator = "|";

template<typename Visit>
constexpr void for_each_in_manifest(
    const ModuleManifest& manifest, std::string_view own_identifier, Effect effect, Visit& visit);

// Calls `visit(module name, command)` for each command that the permission or set
// `full_identifier` reaches with `effect`, in stored order.
template<typename Visit>
constexpr void for_each_reached(std::string_view full_identifier, Effect effect, Visit& visit)
{
    auto colon = full_identifier.rfind(':');
    auto index = colon == std::string_view::npos ? std::nullopt
                                                 : find_manifest_index(full_identifier.substr(0, colon));
    if (!index)
        throw std::logic_error("a granted permission names no manifest of the catalogue");
    for_each_in_manifest(catalogue()[*index], full_identifier.substr(colon + 1), effect, visit);
}

template<typename Visit>
constexpr void for_each_in_manifest(
    const ModuleManifest& manifest, std::string_view own_identifier, Effect effect, Visit& visit)
{
    auto item = find_in_manifest(manifest, own_identifier);
    if (!item)
        throw std::logic_error("a granted permission or set member is not in the catalogue");
    if (const auto* permission = std::get_if<const PermissionDef*>(&*item)) {
        auto commands
            = effect == Effect::allow ? (*permission)->allowed_commands() : (*permission)->denied_commands();
        for (std::string_view command : commands)
            visit(manifest.module_name(), command);
        return;
    }
    for (std::string_view member : std::get<const PermissionSetDef*>(*item)->members) {
        if (member.find(':') != std::string_view::npos)
            for_each_reached(member, effect, visit);
        else
            for_each_in_manifest(manifest, member, effect, visit);
    }
}

template<std::size_t N, typename Visit>
constexpr void for_each_granted(
    const std::array<std::string_view, N>& permissions, Effect effect, Visit visit)
{
    for (std::string_view permission : permissions)
        for_each_reached(permission, effect, visit);
}

constexpr std::size_t key_length(std::string_view module, std::string_view command)
{
    return plugin_prefix.size() + module.size() + module_separator.size() + command.size();
}

struct KeyTally {
    std::size_t keys = 0; // as reached, repeats included
    std::size_t chars = 0;
};

template<std::size_t N>
consteval KeyTally tally_keys(const std::array<std::string_view, N>& permissions, Effect effect)
{
    KeyTally tally;
    for_each_granted(permissions, effect, [&](std::string_view module, std::string_view command) {
        ++tally.keys;
        tally.chars += key_length(module, command);
    });
    return tally;
}

struct Reached {
    std::string_view module;
    std::string_view command;
};

template<std::size_t Keys, std::size_t N>
consteval std::array<Reached, Keys> reached_commands(
    const std::array<std::string_view, N>& permissions, Effect effect)
{
    std::array<Reached, Keys> reached {};
    std::size_t next = 0;
    for_each_granted(permissions, effect, [&](std::string_view module, std::string_view command) {
        reached[next++] = { module, command };
    });
    return reached;
}

template<std::size_t Chars, std::size_t Keys>
consteval std::array<char, Chars> key_text(const std::array<Reached, Keys>& reached)
{
    std::array<char, Chars> text {};
    std::size_t at = 0;
    for (const Reached& one : reached) {
        for (std::string_view part : { plugin_prefix, one.module, module_separator, one.command }) {
            for (char c : part)
                text[at++] = c;
        }
    }
    return text;
}

// The keys over `text`, byte-wise, repeats included.
template<std::size_t Keys, std::size_t Chars>
consteval std::array<std::string_view, Keys> sorted_keys(
    const std::array<Reached, Keys>& reached, const std::array<char, Chars>& text)
{
    std::array<std::string_view, Keys> keys {};
    std::size_t at = 0;
    for (std::size_t i = 0; i < Keys; ++i) {
        std::size_t length = key_length(reached[i].module, reached[i].command);
        keys[i] = std::string_view(text.data() + at, length);
        at += length;
    }
    // Insertion sort: a few hundred keys, and cheaper for the compiler to run than std::sort.
    for (std::size_t i = 1; i < Keys; ++i) {
        for (std::size_t j = i; j > 0 && keys[j] < keys[j - 1]; --j)
            std::swap(keys[j], keys[j - 1]);
    }
    return keys;
}

template<std::size_t N> consteval std::size_t distinct_count(const std::array<std::string_view, N>& sorted)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < N; ++i)
        count += i == 0 || sorted[i] != sorted[i - 1] ? 1 : 0;
    return count;
}

// One grant reaching a command twice (through two sets) still grants it once.
template<std::size_t Distinct, std::size_t N>
consteval std::array<std::string_view, Distinct> distinct_keys(const std::array<std::string_view, N>& sorted)
{
    std::array<std::string_view, Distinct> keys {};
    std::size_t next = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i == 0 || sorted[i] != sorted[i - 1])
            keys[next++] = sorted[i];
    }
    return keys;
}

} // namespace detail

// The command strings that `permissions` (full identifiers) reach with `effect`.
template<const auto& permissions, Effect effect> struct GrantedCommands {
    static constexpr detail::KeyTally tally = detail::tally_keys(permissions, effect);
    static constexpr std::array<detail::Reached, tally.keys> reached
        = detail::reached_commands<tally.keys>(permissions, effect);
    static constexpr std::array<char, tally.chars> text = detail::key_text<tally.chars>(reached);
    static constexpr std::array<std::string_view, tally.keys> sorted = detail::sorted_keys(reached, text);
    static constexpr std::array<std::string_view, detail::distinct_count(sorted)> keys
        = detail::distinct_keys<detail::distinct_count(sorted)>(sorted);
};

// One map entry per key, each with the grant's entries.
template<std::size_t N>
consteval std::array<CommandEntry, N> command_entries(
    const std::array<std::string_view, N>& keys, std::span<const CommandGrant> grants)
{
    std::array<CommandEntry, N> entries {};
    for (std::size_t i = 0; i < N; ++i)
        entries[i] = { keys[i], grants };
    return entries;
}

} // namespace pelmora::acl

#pragma once

// Lookups in the permission catalogue, and the compile-time checks of its tables. No
// access decision reads the catalogue: the compiler resolves the policy from it
// (acl/resolved_policy.h), and tests re-resolve it through these lookups.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "acl/catalogue_data.h"
#include "acl/permission.h"
#include "acl/permission_pairs.h"

namespace pelmora::acl {

using CatalogueItem = std::variant<const PermissionDef*, const PermissionSetDef*>;

constexpr std::span<const ModuleManifest> catalogue()
{
    return catalogue_data::manifests;
}

// The manifest's place in the catalogue; exact, case-sensitive. The lookups
// that run at compile time use the place, not a pointer: GCC's
// undefined-behaviour sanitizer makes a pointer's test against null
// non-constant.
constexpr std::optional<std::size_t> find_manifest_index(std::string_view key)
{
    auto manifests = catalogue();
    auto it = std::ranges::lower_bound(manifests, key, {}, &ModuleManifest::key);
    if (it == manifests.end() || it->key != key)
        return std::nullopt;
    return static_cast<std::size_t>(it - manifests.begin());
}

constexpr const ModuleManifest* find_manifest(std::string_view key)
{
    auto index = find_manifest_index(key);
    return index ? &catalogue()[*index] : nullptr;
}

// By own identifier within one manifest; "default" answers the default set.
constexpr std::optional<CatalogueItem> find_in_manifest(
    const ModuleManifest& manifest, std::string_view own_identifier)
{
    if (manifest.default_set && manifest.default_set->identifier == own_identifier)
        return CatalogueItem { &*manifest.default_set };
    auto it = std::ranges::lower_bound(manifest.permissions, own_identifier, {}, &PermissionDef::identifier);
    if (it != manifest.permissions.end() && it->identifier == own_identifier)
        return CatalogueItem { &*it };
    for (const PermissionSetDef& set : manifest.sets) {
        if (set.identifier == own_identifier)
            return CatalogueItem { &set };
    }
    return std::nullopt;
}

// A full identifier is the manifest key, a colon and the own identifier; the text after
// the last colon is the own identifier ("core:window:allow-title").
constexpr std::optional<CatalogueItem> find_by_full_identifier(std::string_view full_identifier)
{
    auto colon = full_identifier.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto index = find_manifest_index(full_identifier.substr(0, colon));
    if (!index)
        return std::nullopt;
    return find_in_manifest(catalogue()[*index], full_identifier.substr(colon + 1));
}

namespace detail {
template<typename Range, typename Projection>
constexpr bool strictly_ascending(const Range& range, Projection projection)
{
    for (std::size_t i = 1; i < range.size(); ++i) {
        if (!(projection(range[i - 1]) < projection(range[i])))
            return false;
    }
    return true;
}

constexpr bool catalogue_is_ordered()
{
    if (!strictly_ascending(catalogue(), [](const ModuleManifest& manifest) { return manifest.key; }))
        return false;
    return std::ranges::all_of(catalogue(), [](const ModuleManifest& manifest) {
        return strictly_ascending(
            manifest.permissions, [](const PermissionDef& permission) { return permission.identifier; });
    });
}

// The allow- permissions, then the deny- ones for the same commands in the same order,
// each named by the identifier rule.
constexpr bool permissions_come_in_pairs(const ModuleManifest& manifest)
{
    auto permissions = manifest.permissions;
    std::size_t half = permissions.size() / 2;
    if (permissions.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < half; ++i) {
        const PermissionDef& allow = permissions[i];
        const PermissionDef& deny = permissions[half + i];
        if (allow.effect != Effect::allow || deny.effect != Effect::deny || allow.command != deny.command
            || !follows_identifier_rule(allow.identifier, allow.command, Effect::allow)
            || !follows_identifier_rule(deny.identifier, deny.command, Effect::deny))
            return false;
    }
    return true;
}

// Every manifest has its default set and no other. The members of the core set are
// full identifiers of sets; those of a module's set are its own allow- permissions.
constexpr bool sets_name_what_exists(const ModuleManifest& manifest)
{
    if (!manifest.default_set || manifest.default_set->identifier != "default" || !manifest.sets.empty())
        return false;
    return std::ranges::all_of(manifest.default_set->members, [&](std::string_view member) {
        if (manifest.key == "core") {
            auto item = find_by_full_identifier(member);
            return item && std::holds_alternative<const PermissionSetDef*>(*item);
        }
        auto item = find_in_manifest(manifest, member);
        return item && std::holds_alternative<const PermissionDef*>(*item)
            && std::get<const PermissionDef*>(*item)->effect == Effect::allow;
    });
}
} // namespace detail

// The lookups above binary-search, which is only sound over ordered tables.
static_assert(detail::catalogue_is_ordered(), "manifests and their permissions must be in byte order");
static_assert(std::ranges::all_of(catalogue(), detail::permissions_come_in_pairs),
    "every command has its allow- and deny- permission");
static_assert(std::ranges::all_of(catalogue(), detail::sets_name_what_exists),
    "a default set names a permission or set that the catalogue lacks");

} // namespace pelmora::acl

#pragma once

// Lookups in the permission catalogue. No access decision reads the catalogue (the
// resolved policy is compiled in); these describe where that policy comes from and
// let tests prove the two agree.

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "acl/catalogue_data.h"
#include "acl/permission.h"

namespace pelmora::acl {

using CatalogueItem = std::variant<const PermissionDef*, const PermissionSetDef*>;

constexpr std::span<const ModuleManifest> catalogue()
{
    return catalogue_data::manifests;
}

// Exact, case-sensitive.
constexpr const ModuleManifest* find_manifest(std::string_view key)
{
    auto manifests = catalogue();
    auto it = std::ranges::lower_bound(manifests, key, {}, &ModuleManifest::key);
    return it != manifests.end() && it->key == key ? &*it : nullptr;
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
    const ModuleManifest* manifest = find_manifest(full_identifier.substr(0, colon));
    if (!manifest)
        return std::nullopt;
    return find_in_manifest(*manifest, full_identifier.substr(colon + 1));
}

namespace detail {
template<typename Range, typename Projection>
constexpr bool strictly_ascending(const Range& range, Projection projection)
{
    return std::ranges::adjacent_find(range, std::ranges::greater_equal {}, projection) == range.end();
}

constexpr bool catalogue_is_ordered()
{
    if (!strictly_ascending(catalogue(), &ModuleManifest::key))
        return false;
    return std::ranges::all_of(catalogue(), [](const ModuleManifest& manifest) {
        return strictly_ascending(manifest.permissions, &PermissionDef::identifier);
    });
}
} // namespace detail

// The lookups above binary-search, which is only sound over ordered tables.
static_assert(detail::catalogue_is_ordered());

} // namespace pelmora::acl

/*
 * Splits a one-key object into the index of its variant name and the value under that key, for
 * readers of enum-like arguments.
 */
#include "commands/shapes_support.h"

#include "base/try.h"

namespace pelmora::commands {

namespace {

std::expected<size_t, std::string> variant_index(
    std::string_view name, std::span<const std::string_view> variants)
{
    for (size_t i = 0; i < variants.size(); ++i)
        if (variants[i] == name)
            return i;
    return std::unexpected(json::unknown_variant(name, variants));
}

} // namespace

std::expected<std::pair<size_t, const json::Value*>, std::string> read_newtype_variant(
    const json::Value& v, std::string_view enum_name, std::span<const std::string_view> variants)
{
    if (v.is_string()) {
        // The index is dropped; the call is here so that an unknown name is reported as such
        // before a known one is refused for lacking a value.
        TRY(variant_index(v.get_ref<const std::string&>(), variants));
        return std::unexpected(std::string("invalid type: unit variant, expected newtype variant"));
    }
    if (!v.is_object())
        return std::unexpected(json::invalid_type(v, "enum " + std::string(enum_name)));
    if (v.size() != 1)
        return std::unexpected(json::invalid_value(v, "map with a single key"));
    auto entry = v.begin();
    auto index = TRY(variant_index(entry.key(), variants));
    // The pointer refers into `v`, which has to outlive the result.
    return std::pair<size_t, const json::Value*> { index, &entry.value() };
}

} // namespace pelmora::commands

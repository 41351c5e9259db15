#pragma once

// Pieces shared by the shape readers.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/json_reader.h"

namespace pelmora::commands {

// `result` with `f` applied to its value, or its failure unchanged.
template<typename T, typename F>
auto mapped(std::expected<T, std::string>&& result, F&& f)
    -> std::expected<decltype(f(std::move(*result))), std::string>
{
    if (!result)
        return std::unexpected(std::move(result.error()));
    return f(std::move(*result));
}

// Enumerations whose variants carry a value are written as an object with exactly one
// key: {"Physical": {...}}, {"About": null}.
// The index of the key among `variants` and the value under it. A string naming a
// variant fails as a unit variant where a value was expected; any other key with
// the unknown-variant message; a map of another size with the single-key message.
std::expected<std::pair<size_t, const json::Value*>, std::string> read_newtype_variant(
    const json::Value& v, std::string_view enum_name, std::span<const std::string_view> variants);

} // namespace pelmora::commands

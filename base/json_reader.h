#pragma once

// The one strict JSON reader layer. Every message a page can see about the shape of a
// JSON value ("invalid type: ...", "unknown field ...", "duplicate field `x`", ...) is
// produced here, so the wording stays the same for every record and argument.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_fwd.h"

namespace pelmora::json {

// ---- Message texts ----------------------------------------------------------------

// The "unexpected" part of a message: `string "abc"`, `integer `42``, `floating point `1.5``,
// `boolean `true``, `null`, `map`, `sequence`, `byte array`.
std::string describe(const Value&);

// Shortest round-trip text of a floating-point number, always with a fraction or an
// exponent: 1.0, 0.001, 1e20, 1.5e-7, NaN, inf.
std::string format_float(double);

// "invalid type: string \"abc\", expected a boolean"
std::string invalid_type(const Value& got, std::string_view expected);
// "invalid value: integer `-1`, expected u32"
std::string invalid_value(const Value& got, std::string_view expected);
// "invalid length 3, expected a tuple of size 2"
std::string invalid_length(size_t got, std::string_view expected);
// "unknown field `Width`, expected one of `label`, `create`, ..." (also the short forms for
// zero, one and two names: "there are no fields", "expected `a`", "expected `a` or `b`")
std::string unknown_field(std::string_view key, std::span<const std::string_view> expected);
// "unknown variant `x`, expected one of `a`, `b`, `c`" (same short forms, "there are no variants")
std::string unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
// "duplicate field `minWidth`"
std::string duplicate_field(std::string_view field);
// "missing field `text`"
std::string missing_field(std::string_view field);
// "data did not match any variant of untagged enum Color"
std::string no_matching_variant(std::string_view type_name);

// ---- Typed reading ----------------------------------------------------------------

// Read<T> (base/json_fwd.h) is specialised with `static std::expected<T, std::string> from(const Value&);`.

// ---- Packed byte arrays -------------------------------------------------------------

// A JSON array of integers 0..255 that the parser kept as its bytes (see
// bridge/json_text.h): only a call's arguments are ever packed, and read()
// takes one exactly as the array it was written as. JSON text has no binary
// values, so a parsed value's binary value is always a packed array.
inline bool is_packed_bytes(const Value& v)
{
    return v.is_binary();
}

// The array a packed byte array stands for: one unsigned integer per byte, as
// the parser builds it from the text.
Value unpacked(const Value& packed);

template<typename T> inline constexpr bool reads_bytes_v = false;
template<> inline constexpr bool reads_bytes_v<std::vector<uint8_t>> = true;
template<> inline constexpr bool reads_bytes_v<std::optional<std::vector<uint8_t>>> = true;

// The one entry to typed reading: Read<T>::from, which takes a packed byte array
// as its array (its bytes as they are where they are wanted as bytes).
template<typename T> std::expected<T, std::string> read(const Value& v)
{
    if (is_packed_bytes(v)) [[unlikely]] {
        if constexpr (reads_bytes_v<T>)
            return T(std::vector<uint8_t>(v.get_binary()));
        else
            return Read<T>::from(unpacked(v));
    }
    return Read<T>::from(v);
}

// Reads `v` into `out`, leaving `out` untouched on failure. Handy inside object walks.
template<typename T> std::expected<void, std::string> read_into(const Value& v, T& out)
{
    auto result = read<T>(v);
    if (!result)
        return std::unexpected(std::move(result.error()));
    out = std::move(*result);
    return {};
}

template<> struct Read<bool> {
    static std::expected<bool, std::string> from(const Value&);
};
// Refuses a string that holds a NUL character: see the reader.
template<> struct Read<std::string> {
    static std::expected<std::string, std::string> from(const Value&);
};
template<> struct Read<double> {
    static std::expected<double, std::string> from(const Value&);
};
template<> struct Read<float> {
    static std::expected<float, std::string> from(const Value&);
};
template<> struct Read<uint8_t> {
    static std::expected<uint8_t, std::string> from(const Value&);
};
template<> struct Read<uint16_t> {
    static std::expected<uint16_t, std::string> from(const Value&);
};
template<> struct Read<uint32_t> {
    static std::expected<uint32_t, std::string> from(const Value&);
};
template<> struct Read<uint64_t> {
    static std::expected<uint64_t, std::string> from(const Value&);
};
template<> struct Read<int32_t> {
    static std::expected<int32_t, std::string> from(const Value&);
};
template<> struct Read<int64_t> {
    static std::expected<int64_t, std::string> from(const Value&);
};
template<> struct Read<Value> {
    static std::expected<Value, std::string> from(const Value& v) { return v; }
};

// null -> nothing; anything else is read as T (and T's message names T).
template<typename T> struct Read<std::optional<T>> {
    static std::expected<std::optional<T>, std::string> from(const Value& v)
    {
        if (v.is_null())
            return std::optional<T> {};
        auto inner = Read<T>::from(v);
        if (!inner)
            return std::unexpected(std::move(inner.error()));
        return std::optional<T> { std::move(*inner) };
    }
};

template<typename T> struct Read<std::vector<T>> {
    static std::expected<std::vector<T>, std::string> from(const Value& v)
    {
        if (!v.is_array())
            return std::unexpected(invalid_type(v, "a sequence"));
        std::vector<T> out;
        out.reserve(v.size());
        for (const auto& element : v) {
            auto item = Read<T>::from(element);
            if (!item)
                return std::unexpected(std::move(item.error()));
            out.push_back(std::move(*item));
        }
        return out;
    }
};

// A fixed-length array: "invalid length 3, expected an array of length 16".
template<typename T, size_t N> struct Read<std::array<T, N>> {
    static std::string expected_text() { return "an array of length " + std::to_string(N); }
    static std::expected<std::array<T, N>, std::string> from(const Value& v)
    {
        if (!v.is_array())
            return std::unexpected(invalid_type(v, expected_text()));
        std::array<T, N> out {};
        size_t index = 0;
        for (const auto& element : v) {
            if (index == N)
                return std::unexpected(invalid_length(v.size(), expected_text()));
            auto item = Read<T>::from(element);
            if (!item)
                return std::unexpected(std::move(item.error()));
            out[index++] = std::move(*item);
        }
        if (index != N)
            return std::unexpected(invalid_length(index, expected_text()));
        return out;
    }
};

// A tuple read from a JSON array: "invalid length 1, expected a tuple of size 2".
template<typename... Ts> struct Read<std::tuple<Ts...>> {
    static std::string expected_text() { return "a tuple of size " + std::to_string(sizeof...(Ts)); }
    static std::expected<std::tuple<Ts...>, std::string> from(const Value& v)
    {
        if (!v.is_array())
            return std::unexpected(invalid_type(v, expected_text()));
        std::tuple<Ts...> out;
        std::string error;
        size_t index = 0;
        auto read_one = [&]<typename T>(T& slot) {
            if (!error.empty())
                return;
            if (index >= v.size()) {
                error = invalid_length(index, expected_text());
                return;
            }
            auto item = Read<T>::from(v[index]);
            if (!item)
                error = std::move(item.error());
            else
                slot = std::move(*item);
            ++index;
        };
        std::apply([&](auto&... slots) { (read_one(slots), ...); }, out);
        if (!error.empty())
            return std::unexpected(std::move(error));
        if (v.size() != sizeof...(Ts))
            return std::unexpected(invalid_length(v.size(), expected_text()));
        return out;
    }
};

template<typename A, typename B> struct Read<std::pair<A, B>> {
    static std::expected<std::pair<A, B>, std::string> from(const Value& v)
    {
        auto tuple = Read<std::tuple<A, B>>::from(v);
        if (!tuple)
            return std::unexpected(std::move(tuple.error()));
        return std::pair<A, B> { std::move(std::get<0>(*tuple)), std::move(std::get<1>(*tuple)) };
    }
};

// ---- Building blocks for records --------------------------------------------------

// One field of a record: its own name (used in the duplicate- and missing-field messages)
// and up to two other names under which the same field is accepted.
struct FieldNames {
    std::string_view name;
    std::array<std::string_view, 2> aliases {};
};

// Every accepted key of the fields, in field order, each field's own name first.
std::vector<std::string_view> accepted_names(std::span<const FieldNames> fields);

enum class UnknownKeys {
    Refuse, // an unknown key fails with the unknown-field message listing every accepted name
    Ignore, // unknown keys are skipped
};

using FieldVisitor = std::function<std::expected<void, std::string>(size_t field, const Value& value)>;

// Walks the keys of a JSON object in document order. Each key is mapped to its field (by
// name or alias) and handed to `visit` with the field's index into `fields`. A field seen a
// second time, also under another of its names, fails with the duplicate-field message; a
// value that is not an object fails with "invalid type: ..., expected {expected}".
// The walk stops at the first failure, so the message is that of the first bad key.
std::expected<void, std::string> walk_object(const Value& v, std::string_view expected,
    std::span<const FieldNames> fields, const FieldVisitor& visit, UnknownKeys unknown = UnknownKeys::Refuse);

// The member `key` of the object `v`, or null when it has none. A key given twice
// fails with the duplicate-field message: no reader lets one of two values win.
std::expected<const Value*, std::string> find_member(const Value& v, std::string_view key);

// The first key of `v` (by where it repeats) that the object gives more than once.
std::optional<std::string_view> repeated_key(const Value& v);

// A required field after a walk: the value, or the missing-field message.
template<typename T> std::expected<T, std::string> require(std::optional<T>&& slot, std::string_view field)
{
    if (!slot)
        return std::unexpected(missing_field(field));
    return std::move(*slot);
}

// A unit-only enumeration written as a string ("light") or, equally, as a one-key map whose
// value is null ({"light": null}). Returns the index of the name in `variants`.
std::expected<size_t, std::string> read_unit_variant(
    const Value& v, std::span<const std::string_view> variants);

} // namespace pelmora::json

/*
 * Reads JSON values into C++ values and words each refusal as message text, returned in
 * std::expected. The Read specialisations check a value's kind and, where it matters, its range or
 * content; invalid_type and invalid_value then word the failure, with describe showing what was
 * found. Records go through walk_object, which matches keys to fields and hands each value to the
 * caller's visitor. Nothing is kept between calls, but some results are pointers or views into the
 * arguments and must not outlive them.
 */
#include "base/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

namespace pelmora::json {

namespace {

void append_hex_escape(std::string& out, uint32_t code_point)
{
    out += fmt::format("\\u{{{:x}}}", code_point);
}

// A string as it appears inside a message: quoted, with quotes, backslashes and control
// characters escaped, so a message never carries raw control bytes.
std::string debug_quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where plain char is signed, bytes from 0x80 up would be negative, pass
        // the test for below 0x20 and be escaped as controls.
        auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                append_hex_escape(out, byte);
            } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
                // C1 control characters (U+0080..U+009F).
                append_hex_escape(out, static_cast<unsigned char>(text[i + 1]));
                ++i;
            } else {
                // Other bytes pass unchanged, which keeps longer UTF-8 sequences whole.
                out += static_cast<char>(byte);
            }
        }
    }
    out += '"';
    return out;
}

// Words the accepted names for an error. An empty list gives `none` as it stands, two names are
// joined with "or", and three or more follow "expected one of", separated by commas.
std::string one_of(std::span<const std::string_view> names, std::string_view none)
{
    switch (names.size()) {
    case 0:
        return std::string(none);
    case 1:
        return fmt::format("expected `{}`", names[0]);
    case 2:
        return fmt::format("expected `{}` or `{}`", names[0], names[1]);
    default:
        break;
    }
    std::string out = "expected one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            out += ", ";
        out += '`';
        out += names[i];
        out += '`';
    }
    return out;
}

// Accepts an integer that fits T. For u8, 300 and -1 are invalid values, while 1.0 is an invalid
// type: floating point numbers are not converted, even when whole.
template<typename T> std::expected<T, std::string> read_integer(const Value& v, std::string_view name)
{
    // Must come first: is_number_integer is also true for unsigned values, and reading a large one
    // as int64_t would change it.
    if (v.is_number_unsigned()) {
        auto n = v.get<uint64_t>();
        if (n > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return std::unexpected(invalid_value(v, name));
        return static_cast<T>(n);
    }
    if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        // For an unsigned T the negative test has to precede the cast to uint64_t, which would
        // turn -1 into the largest value and let it pass as a u64.
        if constexpr (std::is_unsigned_v<T>) {
            if (n < 0)
                return std::unexpected(invalid_value(v, name));
            if (static_cast<uint64_t>(n) > std::numeric_limits<T>::max())
                return std::unexpected(invalid_value(v, name));
        } else {
            if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
                return std::unexpected(invalid_value(v, name));
        }
        return static_cast<T>(n);
    }
    return std::unexpected(invalid_type(v, name));
}

// Integers are accepted too, so 3 reads as 3.0. Beyond 2^53 they may be rounded, as a double
// cannot hold them all.
std::expected<double, std::string> read_number(const Value& v, std::string_view name)
{
    if (v.is_number_unsigned())
        return static_cast<double>(v.get<uint64_t>());
    if (v.is_number_integer())
        return static_cast<double>(v.get<int64_t>());
    if (v.is_number_float())
        return v.get<double>();
    return std::unexpected(invalid_type(v, name));
}

} // namespace

// Splits fmt's text into sign, digits and decimal exponent, then lays them out anew, so that whole
// numbers keep a ".0" and exponent form starts at fixed sizes: 100 gives 100.0, 1e16 gives 1e16.
std::string format_float(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";

    // Shortest round-trip digits, from fmt rather than std::to_chars: Apple's libc++
    // has no floating-point to_chars before macOS 13.3, below the deployment target.
    // fmt writes them as "ddd", "d.ddd" or "d.ddde+XX".
    std::string written = fmt::format("{}", value);
    std::string_view text(written);

    std::string out;
    // The sign is written first and kept out of the digits, so negative zero gives -0.0.
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    auto e_at = text.find('e');
    int exponent = 0;
    if (e_at != std::string_view::npos) {
        auto exp_text = text.substr(e_at + 1);
        // std::from_chars accepts a minus sign but not a plus.
        if (!exp_text.empty() && exp_text.front() == '+')
            exp_text.remove_prefix(1);
        std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    }
    auto mantissa = text.substr(0, e_at);
    auto point = mantissa.find('.');
    const int whole_length = static_cast<int>(point == std::string_view::npos ? mantissa.size() : point);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // Leading zeros ("0.001") move the exponent; trailing ones ("100") are not digits.
    auto first = digits.find_first_not_of('0');
    // Zero has no first significant digit; these values lead to 0.0 below.
    if (first == std::string::npos) {
        digits = "0";
        exponent = 0;
    } else {
        // The power of ten of the first significant digit. For 0.001 the digits are 0001,
        // whole_length is 1 and first is 3, giving -3; for 100 it is 3 - 1 - 0 = 2.
        exponent += whole_length - 1 - static_cast<int>(first);
        digits.erase(0, first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    const int length = static_cast<int>(digits.size());
    const int kk = exponent + 1; // 10^(kk-1) <= |value| < 10^kk
    const int k = kk - length; // value = digits * 10^k
    // A whole number: 100 has the digit 1, kk 3 and k 2, so two zeros follow. 1e16 has kk 17 and
    // falls through to exponent form.
    if (0 <= k && kk <= 16) {
        out += digits;
        out.append(static_cast<size_t>(k), '0');
        out += ".0";
    } else if (0 < kk && kk <= 16) {
        // The point lies inside the digits: 12.5 has digits 125 and kk 2.
        out += digits.substr(0, static_cast<size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<size_t>(kk));
    } else if (-5 < kk && kk <= 0) {
        // 0.001 has kk -2, so two zeros go before the 1. 0.00001 still lands here with kk -4,
        // while 0.000001, with kk -5, becomes 1e-6.
        out += "0.";
        out.append(static_cast<size_t>(-kk), '0');
        out += digits;
    } else {
        // One digit stands before the point, hence the exponent kk - 1: digits 15 with kk 21 give
        // 1.5e20, without a plus sign.
        out += digits.substr(0, 1);
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
    return out;
}

// Scalars are shown with their content, but maps, sequences and byte arrays by kind alone, so
// nested data does not swell a message.
std::string describe(const Value& v)
{
    switch (v.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
        return "null";
    case Value::value_t::boolean:
        return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Value::value_t::number_unsigned:
        return fmt::format("integer `{}`", v.get<uint64_t>());
    case Value::value_t::number_integer:
        return fmt::format("integer `{}`", v.get<int64_t>());
    case Value::value_t::number_float:
        return fmt::format("floating point `{}`", format_float(v.get<double>()));
    case Value::value_t::string:
        return "string " + debug_quoted(v.get_ref<const std::string&>());
    case Value::value_t::object:
        return "map";
    case Value::value_t::array:
        return "sequence";
    case Value::value_t::binary:
        return "byte array";
    }
    return "null";
}

// Turns a binary value into an ordinary array with one number per byte: bytes 1 and 255 become
// [1,255]. The value must be binary, since get_binary throws on other types.
Value unpacked(const Value& packed)
{
    Value array = Value::array();
    auto& elements = *array.get_ptr<Value::array_t*>();
    const auto& bytes = packed.get_binary();
    elements.reserve(bytes.size());
    for (uint8_t byte : bytes)
        elements.emplace_back(Value::number_unsigned_t { byte });
    return array;
}

// For a value of the wrong kind, such as true where a string is expected.
std::string invalid_type(const Value& got, std::string_view expected)
{
    return fmt::format("invalid type: {}, expected {}", describe(got), expected);
}

// For the right kind with unacceptable content: 300 read as u8 gives "invalid value: integer
// `300`, expected u8".
std::string invalid_value(const Value& got, std::string_view expected)
{
    return fmt::format("invalid value: {}, expected {}", describe(got), expected);
}

std::string invalid_length(size_t got, std::string_view expected)
{
    return fmt::format("invalid length {}, expected {}", got, expected);
}

// With an empty list the message ends in "there are no fields".
std::string unknown_field(std::string_view key, std::span<const std::string_view> expected)
{
    return fmt::format("unknown field `{}`, {}", key, one_of(expected, "there are no fields"));
}

std::string unknown_variant(std::string_view variant, std::span<const std::string_view> expected)
{
    return fmt::format("unknown variant `{}`, {}", variant, one_of(expected, "there are no variants"));
}

std::string duplicate_field(std::string_view field)
{
    return fmt::format("duplicate field `{}`", field);
}

std::string missing_field(std::string_view field)
{
    return fmt::format("missing field `{}`", field);
}

std::string no_matching_variant(std::string_view type_name)
{
    return fmt::format("data did not match any variant of untagged enum {}", type_name);
}

// Nothing is converted: 0, 1 and the string "true" are refused.
std::expected<bool, std::string> Read<bool>::from(const Value& v)
{
    if (!v.is_boolean())
        return std::unexpected(invalid_type(v, "a boolean"));
    return v.get<bool>();
}

std::expected<std::string, std::string> Read<std::string>::from(const Value& v)
{
    if (!v.is_string())
        return std::unexpected(invalid_type(v, "a string"));
    // Every string the host reads ends up in a C interface (a title, a label, a
    // path, a menu text), which would silently cut it at a NUL. Values passed
    // on unread (event payloads, channel messages) are never read as strings.
    const auto& text = v.get_ref<const std::string&>();
    if (text.find('\0') != std::string::npos)
        return std::unexpected(invalid_value(v, "a string without NUL characters"));
    return text;
}

std::expected<double, std::string> Read<double>::from(const Value& v)
{
    return read_number(v, "f64");
}

// Read as a double and then narrowed, so digits beyond a float's precision are lost.
std::expected<float, std::string> Read<float>::from(const Value& v)
{
    auto number = read_number(v, "f32");
    if (!number)
        return std::unexpected(std::move(number.error()));
    return static_cast<float>(*number);
}

// The integer readers from here on differ in T, which sets the range, and in the type name their
// messages show.
std::expected<uint8_t, std::string> Read<uint8_t>::from(const Value& v)
{
    return read_integer<uint8_t>(v, "u8");
}

std::expected<uint16_t, std::string> Read<uint16_t>::from(const Value& v)
{
    return read_integer<uint16_t>(v, "u16");
}

std::expected<uint32_t, std::string> Read<uint32_t>::from(const Value& v)
{
    return read_integer<uint32_t>(v, "u32");
}

std::expected<uint64_t, std::string> Read<uint64_t>::from(const Value& v)
{
    return read_integer<uint64_t>(v, "u64");
}

std::expected<int32_t, std::string> Read<int32_t>::from(const Value& v)
{
    return read_integer<int32_t>(v, "i32");
}

std::expected<int64_t, std::string> Read<int64_t>::from(const Value& v)
{
    return read_integer<int64_t>(v, "i64");
}

// Each field's name comes first, then its aliases, in table order. Empty aliases are unused slots
// and are left out. The views point at the table's text, so use them while it lives.
std::vector<std::string_view> accepted_names(std::span<const FieldNames> fields)
{
    std::vector<std::string_view> names;
    names.reserve(fields.size() * 2);
    for (const auto& field : fields) {
        names.push_back(field.name);
        for (auto alias : field.aliases)
            if (!alias.empty())
                names.push_back(alias);
    }
    return names;
}

namespace {

// Finds the field a key belongs to, by name or alias; the first match in table order wins. Unused
// alias slots are skipped, as an empty key would otherwise match one.
std::optional<size_t> field_of(std::span<const FieldNames> fields, std::string_view key)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == key)
            return i;
        for (auto alias : fields[i].aliases)
            if (!alias.empty() && alias == key)
                return i;
    }
    return std::nullopt;
}

} // namespace

// Visits the fields in the object's own order and stops at the first failure, by which time
// earlier fields have already been visited. A field that is absent is not reported here: its
// visitor call just does not happen, so the caller has to notice.
std::expected<void, std::string> walk_object(const Value& v, std::string_view expected,
    std::span<const FieldNames> fields, const FieldVisitor& visit, UnknownKeys unknown)
{
    if (!v.is_object())
        return std::unexpected(invalid_type(v, expected));
    // Kept per field rather than per key, so a name and its alias in one object count as a
    // duplicate, reported under the field's main name.
    std::vector<bool> seen(fields.size(), false);
    for (const auto& [key, value] : v.items()) {
        auto field = field_of(fields, key);
        if (!field) {
            if (unknown == UnknownKeys::Ignore)
                continue;
            auto names = accepted_names(fields);
            return std::unexpected(unknown_field(key, names));
        }
        if (seen[*field])
            return std::unexpected(duplicate_field(fields[*field].name));
        seen[*field] = true;
        if (auto visited = visit(*field, value); !visited)
            return visited;
    }
    return {};
}

// Answers a pointer into `v`, or null when the key is absent, which is not an error.
std::expected<const Value*, std::string> find_member(const Value& v, std::string_view key)
{
    const Value* found = nullptr;
    for (const auto& [name, value] : v.items()) {
        if (name != key)
            continue;
        // The loop runs on after a hit so that a second member of the same name is refused rather
        // than ignored.
        if (found)
            return std::unexpected(duplicate_field(key));
        found = &value;
    }
    return found;
}

// Finds the key whose repeat comes earliest in the object, or nothing. The result views the key
// inside `v`.
std::optional<std::string_view> repeated_key(const Value& v)
{
    if (!v.is_object() || v.size() < 2)
        return std::nullopt;
    // Sorting keeps this O(n log n) for objects of any size and any keys.
    std::vector<std::pair<std::string_view, size_t>> keys;
    keys.reserve(v.size());
    size_t position = 0;
    for (const auto& [name, value] : v.items())
        keys.emplace_back(name, position++);
    // Pairs sort by key and then by position, so equal keys become neighbours in their original
    // order.
    std::ranges::sort(keys);
    std::optional<size_t> first_repeat;
    std::string_view repeated;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Keys in the order a, b, b, a sort to a0, a3, b1, b2. The repeat of a at 3 is found
        // first, then b's at 2 replaces it, so b is the answer.
        if (keys[i].first == keys[i - 1].first && (!first_repeat || keys[i].second < *first_repeat)) {
            first_repeat = keys[i].second;
            repeated = keys[i].first;
        }
    }
    if (!first_repeat)
        return std::nullopt;
    return repeated;
}

// Accepts a variant as a bare string or as a map from its name to null, so "x" and {"x":null} give
// the same index into `variants`.
std::expected<size_t, std::string> read_unit_variant(
    const Value& v, std::span<const std::string_view> variants)
{
    auto lookup = [&](std::string_view name) -> std::expected<size_t, std::string> {
        for (size_t i = 0; i < variants.size(); ++i)
            if (variants[i] == name)
                return i;
        return std::unexpected(unknown_variant(name, variants));
    };
    if (v.is_string())
        return lookup(v.get_ref<const std::string&>());
    if (v.is_object()) {
        if (v.size() != 1)
            return std::unexpected(invalid_value(v, "map with a single key"));
        // The name is looked up before the value is checked, so an unknown variant is reported as
        // such whatever it holds.
        auto entry = v.items().begin();
        auto index = lookup(entry.key());
        if (!index)
            return index;
        if (!entry.value().is_null())
            return std::unexpected(invalid_type(entry.value(), "unit variant"));
        return index;
    }
    return std::unexpected(invalid_type(v, "string or map"));
}

} // namespace pelmora::json

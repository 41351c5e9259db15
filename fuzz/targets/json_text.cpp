// JSON texts from pages and records: the strict parser, its one-field scan, the
// writer, and the typed reads every record and argument is built from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/json_reader.h"
#include "bridge/json_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace pelmora;
using fuzz::check;

// Runs one value through many typed readers and discards most results, since a refusal is a normal
// outcome here. What counts is that no reader crashes, whatever the value's type; only the object
// walk at the end has properties to check.
void read_as_everything(const json::Value& v)
{
    (void)json::describe(v);
    (void)json::read<bool>(v);
    (void)json::read<std::string>(v);
    (void)json::read<double>(v);
    (void)json::read<float>(v);
    (void)json::read<uint8_t>(v);
    (void)json::read<uint16_t>(v);
    (void)json::read<uint32_t>(v);
    (void)json::read<uint64_t>(v);
    (void)json::read<int32_t>(v);
    (void)json::read<int64_t>(v);
    (void)json::read<std::optional<std::string>>(v);
    (void)json::read<std::vector<uint32_t>>(v);
    (void)json::read<std::vector<std::optional<int64_t>>>(v);
    (void)json::read<std::array<uint8_t, 4>>(v);
    (void)json::read<std::tuple<std::string, uint32_t, bool>>(v);
    (void)json::read<std::pair<double, double>>(v);

    static constexpr std::array<std::string_view, 3> variants { "light", "dark", "auto" };
    (void)json::read_unit_variant(v, variants);

    // The extra names let one object reach the same field twice: "w" and "Width" both lead to
    // field 0.
    static constexpr std::array<json::FieldNames, 3> fields { {
        { "width", { "w", "Width" } },
        { "height", {} },
        { "label", { "name" } },
    } };
    for (auto unknown : { json::UnknownKeys::Refuse, json::UnknownKeys::Ignore }) {
        std::array<int, fields.size()> seen {};
        auto walked = json::walk_object(
            v, "a struct Fuzz", fields,
            [&](size_t field, const json::Value& value) -> std::expected<void, std::string> {
                // Must come before the count, which would otherwise write outside `seen` when the
                // index is wrong.
                check(field < fields.size(), "walk_object visits a field it was given");
                ++seen[field];
                auto read = json::read<uint32_t>(value);
                // A bad width or height makes the visitor fail, which covers the error path out of
                // a walk. A bad label is let through, so walks also get past values that are not
                // numbers.
                if (!read && field != 2)
                    return std::unexpected(std::move(read.error()));
                return {};
            },
            unknown);
        // The counts are judged only for a walk that succeeds; a refused object may have been
        // refused for the very repetition they would show.
        if (walked)
            for (int count : seen)
                check(count <= 1, "a walk that succeeds visits each field at most once");
    }
}

} // namespace

// Parses the input once and uses that value as the reference for the scan, the writer and the
// packed parse in turn. Text the parser refuses is finished after its messages are compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzz::as_text(data, size);

    auto parsed = bridge::parse_json_text(text);
    auto scanned = bridge::scan_member_strings(text, "invokeKey");
    // Must hold before either result is used: the branch below reads both errors, and the code
    // after it dereferences both values on the strength of this check.
    check(parsed.has_value() == scanned.has_value(), "the scan accepts exactly the texts the parser accepts");
    if (!parsed) {
        check(parsed.error() == scanned.error(), "the scan fails with the parser's message");
        check(!parsed.error().empty(), "a refusal says why");
        return 0;
    }

    // The scan finds the top-level member's string values, in order.
    std::vector<std::string> members;
    // For a value that is not an object the expected list stays empty, so the scan must find
    // nothing in an array, even when objects inside it have the key.
    if (parsed->is_object())
        for (const auto& [key, value] : parsed->items())
            if (key == "invokeKey" && value.is_string())
                members.push_back(value.get<std::string>());
    check(members == *scanned, "the scan finds the same member strings as the parsed value");

    // What is read back from what was written is what was read.
    auto written = bridge::write_json_text(*parsed);
    check(written.has_value(), "a parsed value can be written");
    auto again = bridge::parse_json_text(*written);
    check(again.has_value(), "written text parses");
    check(*again == *parsed, "written text reads back as the same value");

    // A call's arguments, with long byte arrays packed, read as the arrays they are.
    auto packed = bridge::parse_json_text(text, bridge::PackedBytes::TopLevelMembers);
    check(packed.has_value(), "packing arguments accepts what the parser accepts");
    if (parsed->is_object()) {
        // Steps through the plain object in lockstep with the packed one, one member per turn.
        // This relies on both parses giving the same members in the same order.
        auto plain_member = parsed->items().begin();
        for (const auto& [key, member] : packed->items()) {
            const json::Value& plain = (plain_member++).value();
            auto as_value = json::read<json::Value>(member);
            check(as_value && *as_value == plain, "a packed argument reads as the value it was written as");
            auto bytes = json::read<std::vector<uint8_t>>(member);
            auto plain_bytes = json::read<std::vector<uint8_t>>(plain);
            // Compares whole results, values or messages. For [1, 300] the second number does not
            // fit a byte, so both reads must fail, and with the same text.
            check(
                bytes == plain_bytes, "a packed argument reads as the same bytes, or with the same message");
            auto numbers = json::read<std::vector<uint32_t>>(member);
            check(numbers == json::read<std::vector<uint32_t>>(plain),
                "a packed argument reads as other vectors");
        }
    } else {
        check(*packed == *parsed, "only an object's members are packed");
    }

    read_as_everything(*parsed);
    // Goes one level down, so that array elements and member values also meet the readers as
    // values in their own right.
    if (parsed->is_structured())
        for (const auto& element : *parsed)
            read_as_everything(element);
    return 0;
}

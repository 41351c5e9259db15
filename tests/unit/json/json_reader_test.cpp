/*
 * Pins the exact wording the JSON reader uses when a value has the wrong type, range, length or
 * field name, next to a few reads that must succeed. Scalar and sequence cases go through
 * outcome(), which reduces a read to one string, so success and failure fit in one table. Records
 * go through read_sample(), which first walks the object and then asks for the required field. The
 * other tests call the float formatter, the name-list messages and the unit variant reader
 * directly.
 */
#include "base/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace pelmora::json {
namespace {

// Reads `text` as T and returns the message, or "ok" when it read.
template<typename T> std::string outcome(const char* text)
{
    // The text must be well-formed JSON, since parse throws on a syntax error, and the tables are
    // evaluated at registration, before any test body runs.
    auto result = read<T>(Value::parse(text));
    return result ? "ok" : result.error();
}

struct Case {
    // Becomes the suffix of the test's name, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string actual;
    const char* expected;
};

class Messages : public testing::TestWithParam<Case> { };

TEST_P(Messages, Match)
{
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

// A number of the wrong kind is an invalid type, an integer out of range an invalid value:
// 4294967296 is one past the largest u32 and fails by value, but 7.0 fails by type although it is
// whole. An optional takes null and otherwise reports what its inner type expects.
INSTANTIATE_TEST_SUITE_P(ScalarReads, Messages,
    testing::Values(Case { "bool_from_string", outcome<bool>(R"("abc")"),
                        R"(invalid type: string "abc", expected a boolean)" },
        Case { "string_from_integer", outcome<std::string>("42"),
            "invalid type: integer `42`, expected a string" },
        Case { "f64_from_null", outcome<double>("null"), "invalid type: null, expected f64" },
        Case { "f64_from_integer", outcome<double>("-3"), "ok" },
        Case { "u32_from_negative", outcome<uint32_t>("-1"), "invalid value: integer `-1`, expected u32" },
        Case { "u32_too_large", outcome<uint32_t>("4294967296"),
            "invalid value: integer `4294967296`, expected u32" },
        Case { "u32_max", outcome<uint32_t>("4294967295"), "ok" },
        Case {
            "u32_from_float", outcome<uint32_t>("7.5"), "invalid type: floating point `7.5`, expected u32" },
        Case { "u32_from_whole_float", outcome<uint32_t>("7.0"),
            "invalid type: floating point `7.0`, expected u32" },
        Case { "u8_too_large", outcome<uint8_t>("256"), "invalid value: integer `256`, expected u8" },
        Case { "i32_too_small", outcome<int32_t>("-2147483649"),
            "invalid value: integer `-2147483649`, expected i32" },
        Case { "i64_from_huge_unsigned", outcome<int64_t>("18446744073709551615"),
            "invalid value: integer `18446744073709551615`, expected i64" },
        Case { "bool_from_map", outcome<bool>("{}"), "invalid type: map, expected a boolean" },
        Case { "bool_from_sequence", outcome<bool>("[]"), "invalid type: sequence, expected a boolean" },
        Case { "string_from_bool", outcome<std::string>("true"),
            "invalid type: boolean `true`, expected a string" },
        Case { "escaped_string", outcome<bool>(R"("a\"b\\c\nd\u0001")"),
            R"(invalid type: string "a\"b\\c\nd\u{1}", expected a boolean)" },
        Case { "optional_null", outcome<std::optional<uint32_t>>("null"), "ok" },
        Case { "optional_names_inner", outcome<std::optional<uint32_t>>(R"("x")"),
            R"(invalid type: string "x", expected u32)" }),
    [](const auto& info) { return std::string(info.param.name); });

// Length errors give the length found, as in 3 for `[1, 2, 3]` read as a pair. An element that
// fails passes up its own message with no index: `[1, 300]` has the right length for two bytes, so
// the u8 range message for 300 comes out.
INSTANTIATE_TEST_SUITE_P(SequenceReads, Messages,
    testing::Values(Case { "vector_from_map", outcome<std::vector<bool>>("{}"),
                        "invalid type: map, expected a sequence" },
        Case { "vector_element", outcome<std::vector<bool>>("[true, 1]"),
            "invalid type: integer `1`, expected a boolean" },
        Case { "tuple_too_long", outcome<std::tuple<double, double>>("[1, 2, 3]"),
            "invalid length 3, expected a tuple of size 2" },
        Case { "tuple_too_short", outcome<std::tuple<double, double>>("[1]"),
            "invalid length 1, expected a tuple of size 2" },
        Case { "tuple_from_string", outcome<std::tuple<double, double>>(R"("x")"),
            R"(invalid type: string "x", expected a tuple of size 2)" },
        Case { "array_short", outcome<std::array<uint8_t, 16>>("[1, 2]"),
            "invalid length 2, expected an array of length 16" },
        Case { "array_element", outcome<std::array<uint8_t, 2>>("[1, 300]"),
            "invalid value: integer `300`, expected u8" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloatText, ShortestRoundTripWithFractionOrExponent)
{
    // A fraction or an exponent is kept, so 7.0 does not turn into the integer 7. Between 1e15 and
    // 1e16 the form changes from plain digits to an exponent, and 0.1 + 0.2 needs 17 digits to
    // read back as the same double.
    const std::vector<std::pair<double, const char*>> cases {
        { 1.5, "1.5" },
        { 7.0, "7.0" },
        { -0.25, "-0.25" },
        { 0.001, "0.001" },
        { 1.5e-7, "1.5e-7" },
        { 1e20, "1e20" },
        { 1.25e20, "1.25e20" },
        { 1234.5678, "1234.5678" },
        { 1e15, "1000000000000000.0" },
        { 1e16, "1e16" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { 0.0, "0.0" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(format_float(value), text) << value;
}

TEST(NameLists, ShortFormsForFewNames)
{
    const std::array<std::string_view, 3> three { "a", "b", "c" };
    EXPECT_EQ(unknown_field("x", std::span(three)), "unknown field `x`, expected one of `a`, `b`, `c`");
    EXPECT_EQ(unknown_field("x", std::span(three).first(2)), "unknown field `x`, expected `a` or `b`");
    EXPECT_EQ(unknown_field("x", std::span(three).first(1)), "unknown field `x`, expected `a`");
    EXPECT_EQ(unknown_field("x", {}), "unknown field `x`, there are no fields");
    EXPECT_EQ(
        unknown_variant("dim", std::span(three)), "unknown variant `dim`, expected one of `a`, `b`, `c`");
    EXPECT_EQ(no_matching_variant("Color"), "data did not match any variant of untagged enum Color");
    EXPECT_EQ(missing_field("text"), "missing field `text`");
}

// A two-field record with one alias, read through the walking helper.
struct Sample {
    uint32_t min_width {};
    std::optional<std::string> text;
};

// The position here is the index walk_object hands to the callback: 0 for minWidth, 1 for text.
// Reordering the entries without changing the callback in read_sample would send values to the
// wrong member.
constexpr std::array<FieldNames, 2> sample_fields { {
    { "minWidth", { "min-width" } },
    { "text" },
} };

std::expected<Sample, std::string> read_sample(const Value& v, UnknownKeys unknown = UnknownKeys::Refuse)
{
    Sample out;
    // Kept apart from out.min_width, where an absent key would look the same as a written 0.
    std::optional<uint32_t> min_width;
    auto walked = walk_object(
        v, "struct Sample", sample_fields,
        [&](size_t field, const Value& value) -> std::expected<void, std::string> {
            if (field == 0)
                return read_into(value, min_width);
            return read_into(value, out.text);
        },
        unknown);
    // The walk's error goes first, so `{"Width": 3}` is reported as an unknown field and not as a
    // missing minWidth.
    if (!walked)
        return std::unexpected(walked.error());
    auto width = require(std::move(min_width), "minWidth");
    if (!width)
        return std::unexpected(width.error());
    out.min_width = *width;
    return out;
}

TEST(ObjectWalk, Messages)
{
    // Both spellings fill field 0, so the first row is a duplicate, named by the main spelling. In
    // the last row `Width` would come before `text` in byte order, so the message also pins that
    // keys are walked in document order.
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"({"minWidth": 3, "min-width": 4})", "duplicate field `minWidth`" },
        { R"({"min-width": 3, "min-width": 4})", "ok" }, // the parser keeps the last of equal keys
        { R"({"Width": 3})", "unknown field `Width`, expected one of `minWidth`, `min-width`, `text`" },
        { R"({"text": "a"})", "missing field `minWidth`" },
        { R"({"min-width": "3"})", R"(invalid type: string "3", expected u32)" },
        { R"([1, 2])", "invalid type: sequence, expected struct Sample" },
        // The first bad key decides the message.
        { R"({"text": 1, "Width": 3})", "invalid type: integer `1`, expected a string" },
    };
    for (const auto& [text, expected] : cases) {
        auto result = read_sample(Value::parse(text));
        EXPECT_EQ(result ? std::string("ok") : result.error(), expected) << text;
    }
}

TEST(ObjectWalk, ReadsAliasesAndIgnoresUnknownKeysWhenAsked)
{
    auto sample
        = read_sample(Value::parse(R"({"min-width": 960, "text": "t", "extra": 1})"), UnknownKeys::Ignore);
    ASSERT_TRUE(sample) << sample.error();
    EXPECT_EQ(sample->min_width, 960u);
    EXPECT_EQ(sample->text, "t");
}

TEST(UnitVariant, StringOrSingleKeyMap)
{
    // The result is an index into this array, so reordering the names changes the expected
    // numbers. The map form carries nothing but its key: `{"light": null}` reads as 0, and a 1 in
    // place of null is refused.
    const std::array<std::string_view, 2> names { "light", "dark" };
    EXPECT_EQ(read_unit_variant(Value::parse(R"("dark")"), names), 1u);
    EXPECT_EQ(read_unit_variant(Value::parse(R"({"light": null})"), names), 0u);
    EXPECT_EQ(read_unit_variant(Value::parse(R"("dim")"), names).error(),
        "unknown variant `dim`, expected `light` or `dark`");
    EXPECT_EQ(read_unit_variant(Value::parse("3"), names).error(),
        "invalid type: integer `3`, expected string or map");
    EXPECT_EQ(read_unit_variant(Value::parse(R"({"light": 1})"), names).error(),
        "invalid type: integer `1`, expected unit variant");
}

} // namespace
} // namespace pelmora::json

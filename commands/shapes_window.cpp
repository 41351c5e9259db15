/*
 * Turns JSON arguments of window commands into typed values, and some typed values back into
 * names. The Read specializations match a string against a name table and cast its index to the
 * enumeration, walk an object's fields, or wrap what the config readers return. Failures travel
 * back as strings in std::expected, but an unknown cursor name yields a default instead. The name
 * tables must keep the order of their enumerations.
 */
#include "commands/shapes_window.h"

#include "base/try.h"
#include "commands/shapes_support.h"
#include "config/window_shapes_reader.h"

#include <algorithm>

namespace pelmora::commands {

namespace {

// A unit-only enumeration by its exact name (see json::read_unit_variant).
template<typename Enum, size_t N>
std::expected<Enum, std::string> read_named(
    const json::Value& v, const std::array<std::string_view, N>& names)
{
    // The cast is right only while the names stand in the order of the enumerators, counted from
    // zero: "paused" has index 3 in progress_status_names and so becomes ProgressStatus::Paused.
    return mapped(json::read_unit_variant(v, names), [](size_t index) { return static_cast<Enum>(index); });
}

std::string ascii_lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Indexed by CursorName, so it must keep that order and length. Hand, value 2, gives "pointer";
// Arrow, value 3, repeats "default" because CSS has no arrow name.
constexpr std::array<std::string_view, 35> css_cursor_names { "default", "crosshair", "pointer", "default",
    "move", "text", "wait", "help", "progress", "not-allowed", "context-menu", "cell", "vertical-text",
    "alias", "copy", "no-drop", "grab", "grabbing", "all-scroll", "zoom-in", "zoom-out", "e-resize",
    "n-resize", "ne-resize", "nw-resize", "s-resize", "se-resize", "sw-resize", "w-resize", "ew-resize",
    "ns-resize", "nesw-resize", "nwse-resize", "col-resize", "row-resize" };

// is_material compares by declaration order, so an effect declared up to and including this one
// counts as a material; reordering Effect would change the answer.
constexpr auto last_material = config::Effect::UnderPageBackground;

} // namespace

json::Value write_theme(platform::Theme theme)
{
    return theme == platform::Theme::Dark ? "dark" : "light";
}

std::string_view css_cursor_name(CursorName cursor)
{
    return css_cursor_names[static_cast<size_t>(cursor)];
}

bool is_material(config::Effect effect)
{
    return static_cast<int>(effect) <= static_cast<int>(last_material);
}

std::optional<config::Effect> chosen_material(const config::EffectList& spec)
{
    // The order of the list decides; a second material after the first is passed over.
    auto found = std::find_if(spec.effects.begin(), spec.effects.end(), is_material);
    if (found == spec.effects.end())
        return std::nullopt;
    return *found;
}

} // namespace pelmora::commands

namespace pelmora::json {

using namespace commands;

std::expected<ThemeArg, std::string> Read<ThemeArg>::from(const Value& v)
{
    return mapped(config::read_theme(v), [](platform::Theme theme) { return ThemeArg { theme }; });
}

std::expected<ProgressStatus, std::string> Read<ProgressStatus>::from(const Value& v)
{
    return read_named<ProgressStatus>(v, progress_status_names);
}

std::expected<ProgressArg, std::string> Read<ProgressArg>::from(const Value& v)
{
    static constexpr std::array<FieldNames, 2> fields { FieldNames { "status" }, FieldNames { "progress" } };
    ProgressArg out;
    auto walked = walk_object(
        v, "struct ProgressArg", fields,
        [&](size_t field, const Value& value) {
            // field is the index into the table above: 0 is status, 1 is progress. Both members
            // are optional and start out empty.
            return field == 0 ? read_into(value, out.status) : read_into(value, out.progress);
        },
        UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    return out;
}

std::expected<AttentionRequest, std::string> Read<AttentionRequest>::from(const Value& v)
{
    static constexpr std::array<FieldNames, 1> fields { FieldNames { "type" } };
    static constexpr std::array<std::string_view, 2> names { "Critical", "Informational" };
    std::optional<AttentionRequest> out;
    auto walked = walk_object(
        v, "internally tagged enum AttentionRequest", fields,
        [&](size_t, const Value& value) -> std::expected<void, std::string> {
            // Checked first, so that a value of another type fails as a bad variant identifier
            // before read_named sees it.
            if (!value.is_string())
                return std::unexpected(invalid_type(value, "variant identifier"));
            auto request = TRY(read_named<AttentionRequest>(value, names));
            out = request;
            return {};
        },
        UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    // An object without "type" leaves out empty, which require is there to catch.
    return require(std::move(out), "type");
}

std::expected<ResizeEdge, std::string> Read<ResizeEdge>::from(const Value& v)
{
    return read_named<ResizeEdge>(v, resize_edge_names);
}

std::expected<CursorName, std::string> Read<CursorName>::from(const Value& v)
{
    auto text = TRY(read<std::string>(v));
    auto lowered = ascii_lower(std::move(text));
    // The names carry no hyphens: "NotAllowed" lowers to "notallowed" and is found at index 9,
    // while "not-allowed" is not in the list and gives Default. Only the string read above can
    // fail.
    auto found = std::find(cursor_names.begin(), cursor_names.end(), lowered);
    if (found == cursor_names.end())
        return CursorName::Default;
    return static_cast<CursorName>(found - cursor_names.begin());
}

std::expected<TitleBarArg, std::string> Read<TitleBarArg>::from(const Value& v)
{
    return mapped(
        config::read_title_bar_mode(v), [](config::TitleBarMode mode) { return TitleBarArg { mode }; });
}

std::expected<EffectsArg, std::string> Read<EffectsArg>::from(const Value& v)
{
    return mapped(
        config::read_effects_spec(v), [](config::EffectList spec) { return EffectsArg { std::move(spec) }; });
}

} // namespace pelmora::json

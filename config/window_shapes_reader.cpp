/*
 * Converts the enumerations and small objects of a window record from JSON to their C++ types,
 * returning either the value or a message. Closed enumerations go through one shared lookup by
 * position in a name table, while theme and title bar style accept any string and fall back to a
 * default. The object shapes collect their members during a walk that ignores unknown keys, and
 * check for required members only afterwards.
 */
#include "config/window_shapes_reader.h"

#include <optional>
#include <tuple>

#include "config/color_reader.h"

namespace pelmora::config {

namespace {

// Changes only the bytes A to Z, whatever the locale, so the bytes of non-ASCII UTF-8 characters
// pass through untouched. 'D' is 68, and 68 - 65 + 97 gives 100, which is 'd'.
std::string ascii_lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The index of the matching name is cast straight to the enumeration. Each name table must
// therefore list its names in enumerator order, with values counting up from 0: "throttle" is at
// index 2 and becomes the enumerator with value 2.
template<typename Enum, size_t N>
std::expected<Enum, std::string> read_named(
    const json::Value& v, const std::array<std::string_view, N>& names)
{
    auto index = json::read_unit_variant(v, names);
    if (!index)
        return std::unexpected(index.error());
    return static_cast<Enum>(*index);
}

} // namespace

std::expected<platform::Theme, std::string> read_theme(const json::Value& v)
{
    auto text = json::read<std::string>(v);
    if (!text)
        return std::unexpected(text.error());
    return ascii_lower(*text) == "dark" ? platform::Theme::Dark : platform::Theme::Light;
}

std::expected<TitleBarMode, std::string> read_title_bar_mode(const json::Value& v)
{
    auto text = json::read<std::string>(v);
    if (!text)
        return std::unexpected(text.error());
    auto lowered = ascii_lower(*text);
    if (lowered == "transparent")
        return TitleBarMode::Transparent;
    if (lowered == "overlay")
        return TitleBarMode::Overlay;
    return TitleBarMode::Visible;
}

std::expected<platform::LogicalPosition, std::string> read_logical_point(const json::Value& v)
{
    // The array form is read as a pair in the order x, y; everything else, including values that
    // are not objects, is left to the object walk to accept or refuse.
    if (v.is_array()) {
        auto pair = json::read<std::tuple<double, double>>(v);
        if (!pair)
            return std::unexpected(pair.error());
        return platform::LogicalPosition { std::get<0>(*pair), std::get<1>(*pair) };
    }
    static constexpr std::array<json::FieldNames, 2> fields { { { "x" }, { "y" } } };
    // Optionals tell a coordinate that was never given from one given as 0.
    std::array<std::optional<double>, 2> coordinates;
    auto walked = json::walk_object(
        v, "struct LogicalPoint", fields,
        [&](size_t field, const json::Value& value) { return json::read_into(value, coordinates[field]); },
        json::UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(walked.error());
    // x is tested first, so an empty object is reported as missing x.
    for (size_t i = 0; i < 2; ++i)
        if (!coordinates[i])
            return std::unexpected(json::missing_field(fields[i].name));
    return platform::LogicalPosition { *coordinates[0], *coordinates[1] };
}

std::expected<PreventOverflow, std::string> read_prevent_overflow(const json::Value& v)
{
    if (v.is_boolean())
        return PreventOverflow { v.get<bool>() };
    if (v.is_object()) {
        static constexpr std::array<json::FieldNames, 2> fields { { { "width" }, { "height" } } };
        std::array<std::optional<uint32_t>, 2> margin;
        auto walked = json::walk_object(
            v, "struct OverflowMargin", fields,
            [&](size_t field, const json::Value& value) { return json::read_into(value, margin[field]); },
            json::UnknownKeys::Ignore);
        // A failed walk and a missing side both fall through to the general message below, and the
        // walk's own message is dropped. {"width": 10} leaves margin[1] empty and so ends there.
        if (walked && margin[0] && margin[1])
            return PreventOverflow { OverflowMargin { *margin[0], *margin[1] } };
    }
    return std::unexpected(json::no_matching_variant("PreventOverflow"));
}

std::expected<EffectList, std::string> read_effects_spec(const json::Value& v)
{
    static constexpr std::array<json::FieldNames, 4> fields { {
        { "effects" },
        { "state" },
        { "radius" },
        { "color" },
    } };
    EffectList spec;
    // Kept apart from the list itself, because an empty "effects" array is valid and must not be
    // taken for a missing one.
    bool have_effects = false;
    auto walked = json::walk_object(
        v, "struct EffectsSpec", fields,
        [&](size_t field, const json::Value& value) -> std::expected<void, std::string> {
            switch (field) {
            case 0: {
                if (!value.is_array())
                    return std::unexpected(json::invalid_type(value, "a sequence"));
                spec.effects.clear();
                // Effects keep the order of the record, and repeated names are kept as well. One
                // unknown name refuses the whole record.
                for (const auto& name : value) {
                    auto effect = read_named<Effect>(name, effect_names);
                    if (!effect)
                        return std::unexpected(effect.error());
                    spec.effects.push_back(*effect);
                }
                have_effects = true;
                return {};
            }
            case 1: {
                if (value.is_null()) {
                    spec.state.reset();
                    return {};
                }
                auto state = read_named<EffectState>(value, effect_state_names);
                if (!state)
                    return std::unexpected(state.error());
                spec.state = *state;
                return {};
            }
            case 2:
                return json::read_into(value, spec.radius);
            // Index 3, "color". A field added to the list above needs its own case, or its value
            // would be read as the color.
            default:
                return json::read_into(value, spec.color);
            }
        },
        json::UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(walked.error());
    if (!have_effects)
        return std::unexpected(json::missing_field("effects"));
    return spec;
}

std::expected<BackgroundThrottling, std::string> read_background_throttling(const json::Value& v)
{
    return read_named<BackgroundThrottling>(v, background_throttling_names);
}

std::expected<ScrollBarStyle, std::string> read_scroll_bar_style(const json::Value& v)
{
    return read_named<ScrollBarStyle>(v, scroll_bar_style_names);
}

} // namespace pelmora::config

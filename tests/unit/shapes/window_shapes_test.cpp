/*
 * Covers the smaller arguments of window commands and the names written back for them. They fall
 * into two groups. Theme, cursor and title bar names ignore case and fall back to a default when
 * unknown, so only a value that is not a string fails. Effects, progress, attention and resize
 * edges are matched exactly and reject unknown names with a message listing or introducing the
 * valid ones.
 */
#include "commands/shapes_window.h"
#include "config/window_shapes_reader.h"
#include "tests/unit/shapes/read_outcome.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace pelmora::commands {
namespace {

using testing::outcome;
using testing::value_of;

TEST(ThemeArgShape, DarkInAnyCaseElseLightNullFollowsSystem)
{
    struct Case {
        std::string json;
        platform::Theme theme;
    };
    // Only case is ignored. Spaces are not trimmed, so " dark" is unknown and becomes Light, just
    // like "blue" or an empty string.
    for (const auto& c : std::vector<Case> {
             { R"("DARK")", platform::Theme::Dark },
             { R"("dark")", platform::Theme::Dark },
             { R"("Dark")", platform::Theme::Dark },
             { R"("blue")", platform::Theme::Light },
             { R"("light")", platform::Theme::Light },
             { R"(" dark")", platform::Theme::Light },
             { R"("")", platform::Theme::Light },
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(value_of<ThemeArg>(c.json).theme, c.theme);
    }
    EXPECT_EQ(outcome<ThemeArg>("1"), "invalid type: integer `1`, expected a string");
    // Null is accepted only through the optional, where it leaves the theme unset.
    EXPECT_FALSE(value_of<std::optional<ThemeArg>>("null"));
    EXPECT_EQ(write_theme(platform::Theme::Dark), "dark");
    EXPECT_EQ(write_theme(platform::Theme::Light), "light");
}

TEST(CursorNameShape, LoweredNamesUnknownIsDefault)
{
    struct Case {
        std::string json;
        CursorName cursor;
    };
    // Input uses the listed names, not CSS ones: "pointer" and "not-allowed" are unknown here and
    // give Default, though both are valid CSS output further down.
    for (const auto& c : std::vector<Case> {
             { R"("NotAllowed")", CursorName::NotAllowed },
             { R"("notallowed")", CursorName::NotAllowed },
             { R"("EWRESIZE")", CursorName::EwResize },
             { R"("rowresize")", CursorName::RowResize },
             { R"("pointer")", CursorName::Default },
             { R"("not-allowed")", CursorName::Default },
             { R"("")", CursorName::Default },
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(value_of<CursorName>(c.json), c.cursor);
    }
    EXPECT_EQ(outcome<CursorName>("null"), "invalid type: null, expected a string");
    // Every listed name reads back as itself, and maps to a distinct CSS name (but arrow).
    std::set<std::string_view> css;
    for (size_t i = 0; i < cursor_names.size(); ++i) {
        auto cursor = value_of<CursorName>('"' + std::string(cursor_names[i]) + '"');
        // The enumerators must stay in the order of cursor_names, since the position in one is the
        // value in the other.
        EXPECT_EQ(static_cast<size_t>(cursor), i);
        css.insert(css_cursor_name(cursor));
    }
    // The set drops duplicates, so one less than the number of names means exactly one CSS name is
    // shared.
    EXPECT_EQ(css.size(), cursor_names.size() - 1);
    EXPECT_EQ(css_cursor_name(CursorName::Hand), "pointer");
    EXPECT_EQ(css_cursor_name(CursorName::NotAllowed), "not-allowed");
}

TEST(TitleBarModeShape, LoweredNamesUnknownIsVisible)
{
    using config::TitleBarMode;
    EXPECT_EQ(value_of<TitleBarArg>(R"("Overlay")").mode, TitleBarMode::Overlay);
    EXPECT_EQ(value_of<TitleBarArg>(R"("TRANSPARENT")").mode, TitleBarMode::Transparent);
    // "hidden" is no known mode and falls back to Visible, so the result cannot be told from a
    // real "visible".
    EXPECT_EQ(value_of<TitleBarArg>(R"("hidden")").mode, TitleBarMode::Visible);
    EXPECT_EQ(value_of<TitleBarArg>(R"("visible")").mode, TitleBarMode::Visible);
    EXPECT_EQ(outcome<TitleBarArg>("[]"), "invalid type: sequence, expected a string");
}

TEST(EffectsSpecShape, FirstMaterialWins)
{
    struct Case {
        std::string json;
        std::optional<config::Effect> material;
    };
    // Effects that are not materials are skipped rather than ending the search: "mica" before
    // "sidebar" still gives Sidebar. Among several materials the first in the list wins, and with
    // none there is no result.
    for (const auto& c : std::vector<Case> {
             { R"({"effects": ["mica"]})", std::nullopt },
             { R"({"effects": ["mica", "sidebar"]})", config::Effect::Sidebar },
             { R"({"effects": ["sidebar", "menu"]})", config::Effect::Sidebar },
             { R"({"effects": ["blur", "acrylic", "tabbedLight", "underPageBackground"]})",
                 config::Effect::UnderPageBackground },
             { R"({"effects": ["appearanceBased"], "state": "inactive", "radius": 8, "color": "#fff"})",
                 config::Effect::AppearanceBased },
             { R"({"effects": []})", std::nullopt },
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(chosen_material(value_of<EffectsArg>(c.json).spec), c.material);
    }
    auto full = value_of<EffectsArg>(R"({"effects": ["hudWindow"], "state": "active", "radius": 4.5,
        "color": [1, 2, 3]})")
                    .spec;
    EXPECT_EQ(full.state, config::EffectState::Active);
    EXPECT_EQ(full.radius, 4.5);
    // The color goes by the usual color forms, so three numbers get an alpha of 255.
    EXPECT_EQ(full.color, (platform::Rgba { 1, 2, 3, 255 }));

    // The list is the one required member, though it may be empty.
    EXPECT_EQ(outcome<EffectsArg>("{}"), "missing field `effects`");
    // The first 39 characters end right after "one of", which keeps the long list of effect names
    // out of the comparison.
    EXPECT_EQ(outcome<EffectsArg>(R"({"effects": ["Mica"]})").substr(0, 39),
        "unknown variant `Mica`, expected one of");
    EXPECT_EQ(outcome<EffectsArg>(R"({"effects": [], "state": "on"})"),
        "unknown variant `on`, expected one of `followsWindowActiveState`, `active`, `inactive`");
    // The color reader's message comes through unchanged, with no mention of the member it belongs
    // to.
    EXPECT_EQ(outcome<EffectsArg>(R"({"effects": [], "color": "#12"})"),
        "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff");
    // Being a material depends on position: indexes 0 to 18 are materials and the rest are not. An
    // effect added to the enum has to go on the right side of that border.
    for (size_t i = 0; i < config::effect_names.size(); ++i)
        EXPECT_EQ(is_material(static_cast<config::Effect>(i)), i < 19) << config::effect_names[i];
}

TEST(WindowShapes, ProgressAttentionAndResizeEdge)
{
    auto progress = value_of<ProgressArg>(R"({"status": "paused", "progress": 50})");
    EXPECT_EQ(progress.status, ProgressStatus::Paused);
    EXPECT_EQ(progress.progress, 50u);
    // Both members may be missing, which equals a default ProgressArg.
    EXPECT_EQ(value_of<ProgressArg>("{}"), ProgressArg {});
    EXPECT_EQ(outcome<ProgressArg>(R"({"status": "Paused"})"),
        "unknown variant `Paused`, expected one of `none`, `normal`, `indeterminate`, `paused`, `error`");
    // Progress is unsigned, so -1 is a wrong value rather than a wrong type.
    EXPECT_EQ(outcome<ProgressArg>(R"({"progress": -1})"), "invalid value: integer `-1`, expected u64");

    // The variant name sits in a "type" member of an object, so the bare string "Critical" is
    // refused further down even though the name is right.
    EXPECT_EQ(value_of<AttentionRequest>(R"({"type": "Critical"})"), AttentionRequest::Critical);
    EXPECT_EQ(value_of<AttentionRequest>(R"({"type": "Informational"})"), AttentionRequest::Informational);
    EXPECT_EQ(outcome<AttentionRequest>(R"({"type": "critical"})"),
        "unknown variant `critical`, expected `Critical` or `Informational`");
    EXPECT_EQ(outcome<AttentionRequest>("{}"), "missing field `type`");
    EXPECT_EQ(outcome<AttentionRequest>(R"("Critical")"),
        R"(invalid type: string "Critical", expected internally tagged enum AttentionRequest)");
    EXPECT_FALSE(value_of<std::optional<AttentionRequest>>("null"));

    // Edges are plain strings matched with exact case, unlike cursor names: "northeast" is an
    // error, not a default.
    EXPECT_EQ(value_of<ResizeEdge>(R"("NorthEast")"), ResizeEdge::NorthEast);
    EXPECT_EQ(value_of<ResizeEdge>(R"("West")"), ResizeEdge::West);
    EXPECT_EQ(outcome<ResizeEdge>(R"("northeast")"),
        "unknown variant `northeast`, expected one of `East`, `North`, `NorthEast`, `NorthWest`, `South`, "
        "`SouthEast`, `SouthWest`, `West`");
}

} // namespace
} // namespace pelmora::commands

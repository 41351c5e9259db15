/*
 * Drives the window commands as a page would and checks each from two sides: the JSON or failure
 * text that comes back, and the state left in the headless window or shell. The harness's `call`
 * waits for the reply while it pumps the main thread, so a test can look at `main` directly on the
 * next line. Some tests run the other way, setting state on the window or shell first and then
 * asking the commands for it. Most are tables of inputs whose rows share one `main`, so a row
 * starts from what the one before left unless the loop resets it. Display scale is 2 throughout,
 * so physical numbers are twice the logical ones.
 */
#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "commands/shapes.h"
#include "window_harness.h"

namespace pelmora::commands {
namespace {

using platform::Theme;
using platform::headless::WindowImpl;
using testing::Answer;
using testing::WindowHarness;

// The fixture adds nothing; it gives the suite its name. GoogleTest builds a new one for each
// test, so windows, badges and monitors changed in one test are not seen by the next.
class WindowModule : public WindowHarness { };

// Which commands are served at all is checked against the catalogue
// (tests/unit/app/catalogue_agreement_test.cpp); these three are catalogued, not served.
TEST_F(WindowModule, LeavesTheForeignCommandsUnserved)
{
    // The loop variable is a `std::string`, not a `const char*`, because two character pointers
    // could not be joined with `+`. The expected failure names the command without its
    // `plugin:window|` prefix.
    for (std::string name : { "activity_name", "scene_identifier", "set_overlay_icon" })
        EXPECT_EQ(call("plugin:window|" + name).failure(), "Command " + name + " not found");
}

// A null, empty or absent label falls back to the window of the calling page. Other strings must
// match exactly: case counts ("Main") and so does a trailing space ("main ").
TEST_F(WindowModule, LabelNamesTheWindowExactlyAndEmptyMeansTheCaller)
{
    // The second window makes the titles tell the two apart: an answer of "title of main" for
    // "side" would mean the label was ignored.
    open_bare_window("side");
    struct Case {
        json::Value label;
        // The alternative held says which outcome is expected. A bare literal prefers `const
        // char*`, since that needs no user-defined conversion, so rows expecting a title must wrap
        // it in `std::string`.
        std::variant<std::string, const char*> answer; // a title, or the failure
    };
    const Case cases[] = {
        { nullptr, std::string("title of main") },
        { "", std::string("title of main") },
        { "side", std::string("title of side") },
        { "Main", "window not found" },
        { "main ", "window not found" },
    };
    for (const Case& c : cases) {
        // `call_on` writes the label into the body even when it is null, so the first row sends
        // the key with a null value. The body with no such key is tried separately after the loop.
        Answer answer = call_on("plugin:window|title", c.label);
        if (auto* title = std::get_if<std::string>(&c.answer))
            EXPECT_EQ(answer.json(), *title) << c.label;
        else
            EXPECT_EQ(answer.failure(), std::get<const char*>(c.answer)) << c.label;
    }
    EXPECT_EQ(call("plugin:window|title").json(), "title of main");
    // A page in `side` (were there one) is answered about its own window.
    EXPECT_EQ(call("plugin:window|title", json::Value::object(), "side", "side").json(), "title of side");
    // A label of the wrong type is an error and does not fall back to the caller as null does.
    EXPECT_EQ(call_on("plugin:window|title", 7).failure(),
        "invalid args `label` for command `title`: invalid type: integer `7`, expected a string");
}

TEST_F(WindowModule, GeometryIsInPhysicalPixels)
{
    // 800 x 600 logical at scale 2, at the work area's corner under a 30-pixel title bar.
    EXPECT_EQ(call("plugin:window|scale_factor").json(), 2.0);
    EXPECT_EQ(
        call("plugin:window|inner_size").json(), (json::Value { { "width", 1600 }, { "height", 1200 } }));
    // The frame adds the title bar's 30 logical pixels, 60 physical, to the height: 1200 + 60 =
    // 1260. It adds nothing to the width.
    EXPECT_EQ(
        call("plugin:window|outer_size").json(), (json::Value { { "width", 1600 }, { "height", 1260 } }));
    EXPECT_EQ(call("plugin:window|outer_position").json(), (json::Value { { "x", 0 }, { "y", 50 } }));
    // The content starts below the title bar: 50 for the work area's top plus 60 for the bar gives
    // 110.
    EXPECT_EQ(call("plugin:window|inner_position").json(), (json::Value { { "x", 0 }, { "y", 110 } }));

    struct Case {
        json::Value value;
        platform::LogicalSize logical;
    };
    // Logical sizes pass through with their fraction kept; physical ones are divided by the scale,
    // so 500 x 400 becomes 250 x 200. The last row gives width and height as an array instead of
    // by name.
    const Case sizes[] = {
        { { { "Logical", { { "width", 500 }, { "height", 400.5 } } } }, { 500, 400.5 } },
        { { { "Physical", { { "width", 500 }, { "height", 400 } } } }, { 250, 200 } },
        { { { "Physical", { 1000, 900 } } }, { 500, 450 } },
    };
    // Each row asks for a size different from the one before it, so a command that did nothing
    // would fail its row.
    for (const Case& c : sizes) {
        EXPECT_EQ(call("plugin:window|set_size", { { "value", c.value } }).json(), nullptr);
        EXPECT_EQ(main->logical_inner_size(), c.logical) << c.value;
    }
    // The last row's 1000 x 900 physical comes back unchanged after being held as 500 x 450
    // logical.
    EXPECT_EQ(
        call("plugin:window|inner_size").json(), (json::Value { { "width", 1000 }, { "height", 900 } }));
}

TEST_F(WindowModule, PositionTakesBothForms)
{
    // Three spellings of one point: by name, as an array in x, y order, and in physical pixels,
    // where 20, 40 halves to 10, 20.
    const json::Value forms[] = {
        { { "Logical", { { "x", 10 }, { "y", 20 } } } },
        { { "Logical", { 10, 20 } } },
        { { "Physical", { { "x", 20 }, { "y", 40 } } } },
    };
    for (const json::Value& value : forms) {
        // All forms lead to the same place, so the window goes back to the origin each time;
        // otherwise the later forms would pass on the first one's move.
        main->set_outer_position({ 0, 0 });
        EXPECT_EQ(call("plugin:window|set_position", { { "value", value } }).json(), nullptr);
        EXPECT_EQ(main->logical_outer_position(), (platform::LogicalPosition { 10, 20 })) << value;
    }
    // The unit's name is case-sensitive: "logical" is refused where "Logical" is accepted.
    Answer lower
        = call("plugin:window|set_position", { { "value", { { "logical", { { "x", 1 }, { "y", 2 } } } } } });
    EXPECT_TRUE(lower.failure().starts_with("invalid args `value` for command `set_position`: "))
        << lower.failure();
    // An argument that fails to parse leaves the window where the last accepted form put it.
    EXPECT_EQ(main->logical_outer_position(), (platform::LogicalPosition { 10, 20 }));
    EXPECT_EQ(call("plugin:window|set_position", { { "value", { { "Logical", { 1, 2, 3 } } } } }).failure(),
        "invalid args `value` for command `set_position`: invalid length 3, expected struct LogicalPoint "
        "with 2 elements");
}

// The internal toggle acts only when the window is both resizable and maximizable; switching
// either off stops it. The plain toggle still maximizes a window that is not resizable.
TEST_F(WindowModule, InternalToggleMaximizeNeedsAResizableMaximizableWindow)
{
    struct Case {
        // Null leaves both switches on; otherwise this names the one command called with false
        // before the toggle.
        const char* switch_name;
        const char* command;
        bool maximized;
    };
    const Case cases[] = {
        { nullptr, "internal_toggle_maximize", true },
        { "set_resizable", "internal_toggle_maximize", false },
        { "set_maximizable", "internal_toggle_maximize", false },
        { "set_resizable", "toggle_maximize", true },
    };
    for (const Case& c : cases) {
        // Rows share `main`, so both switches and the maximized state are put back first. Without
        // this the second row would start maximized and with the switches of the row before.
        main->set_resizable(true);
        main->set_maximizable(true);
        main->unmaximize();
        if (c.switch_name) {
            // Fatal on failure, because the row's expected state means nothing if the switch was
            // not turned off.
            ASSERT_EQ(
                call(std::string("plugin:window|") + c.switch_name, { { "value", false } }).json(), nullptr);
        }
        // A toggle that is held back still answers null, not a failure, so only the window's state
        // shows the difference.
        EXPECT_EQ(call(std::string("plugin:window|") + c.command).json(), nullptr);
        EXPECT_EQ(main->is_maximized(), c.maximized)
            << c.command << " after " << (c.switch_name ? c.switch_name : "-");
        EXPECT_EQ(call("plugin:window|is_maximized").json(), c.maximized);
    }
    // A maximized window toggles back.
    EXPECT_EQ(call("plugin:window|toggle_maximize").json(), nullptr);
    // The table's last row left `main` maximized and not resizable, so the plain toggle is also
    // shown to restore a window in that state.
    EXPECT_FALSE(main->is_maximized());
}

TEST_F(WindowModule, SwitchesReachTheWindow)
{
    struct Case {
        const char* command;
        // Holds a pointer to a const member function; `std::function` calls it on the window
        // passed in.
        std::function<bool(const WindowImpl&)> state;
    };
    // Nothing is reset between rows, and each row ends with its switch on, so later commands run
    // on a window with all the earlier ones set.
    const Case cases[] = {
        { "set_resizable", &WindowImpl::is_resizable },
        { "set_maximizable", &WindowImpl::is_maximizable },
        { "set_minimizable", &WindowImpl::is_minimizable },
        { "set_closable", &WindowImpl::is_closable },
        { "set_decorations", &WindowImpl::is_decorated },
        { "set_shadow", &WindowImpl::has_shadow },
        { "set_always_on_top", &WindowImpl::is_always_on_top },
        { "set_always_on_bottom", &WindowImpl::is_always_on_bottom },
        { "set_visible_on_all_workspaces", &WindowImpl::is_visible_on_all_workspaces },
        { "set_content_protected", &WindowImpl::is_content_protected },
        { "set_skip_taskbar", &WindowImpl::skips_taskbar },
        { "set_fullscreen", &WindowImpl::is_fullscreen },
        { "set_simple_fullscreen", &WindowImpl::is_simple_fullscreen },
        { "set_enabled", &WindowImpl::is_enabled },
        { "set_focusable", &WindowImpl::is_focusable },
        { "set_cursor_visible", &WindowImpl::is_cursor_visible },
        { "set_cursor_grab", &WindowImpl::is_cursor_grabbed },
        { "set_ignore_cursor_events", &WindowImpl::ignores_cursor_events },
    };
    for (const Case& c : cases) {
        // The sequence has a change to false and one back to true whatever the switch's starting
        // value, so a command that ignores its argument is caught.
        for (bool value : { true, false, true }) {
            EXPECT_EQ(
                call(std::string("plugin:window|") + c.command, { { "value", value } }).json(), nullptr);
            EXPECT_EQ(c.state(*main), value) << c.command;
        }
        // The value has no default: a call without it fails, and the message holds the command's
        // name twice, hence the repeated `{0}`.
        EXPECT_EQ(call(std::string("plugin:window|") + c.command).failure(),
            fmt::format(
                "invalid args `value` for command `{0}`: command {0} missing required key value", c.command));
    }
}

TEST_F(WindowModule, StateQueriesAnswerTheWindowsState)
{
    // Two states are moved off their starting values so that the table is not just a list of
    // defaults. Minimizing also takes the focus away, but a minimized window still counts as
    // visible.
    main->set_decorations(false);
    main->minimize();
    const std::pair<const char*, bool> queries[]
        = { { "is_enabled", true }, { "is_visible", true }, { "is_resizable", true }, { "is_focused", false },
              { "is_maximized", false }, { "is_minimized", true }, { "is_fullscreen", false },
              { "is_always_on_top", false }, { "is_closable", true }, { "is_minimizable", true },
              { "is_maximizable", true }, { "is_decorated", false } };
    for (auto [name, value] : queries)
        EXPECT_EQ(call(std::string("plugin:window|") + name).json(), value) << name;
}

TEST_F(WindowModule, MonitorsAndCursor)
{
    // The expected JSON is built with `write_monitor`, so these checks settle which monitor is
    // answered, not how its fields are spelled.
    json::Value screen = write_monitor(testing::retina());
    EXPECT_EQ(call("plugin:window|current_monitor").json(), screen);
    EXPECT_EQ(call("plugin:window|primary_monitor").json(), screen);
    EXPECT_EQ(call("plugin:window|available_monitors").json(), json::Value::array({ screen }));
    EXPECT_EQ(call("plugin:window|monitor_from_point", { { "x", 100.5 }, { "y", 1799 } }).json(), screen);
    // The far edges lie outside the monitor: on a 2880 x 1800 display, x = 2880 and y = 1800
    // already miss, while y = 1799 above still hits. A miss answers null, not a failure.
    for (auto [x, y] : { std::pair { -1.0, 10.0 }, { 10.0, 1800.0 }, { 2880.0, 0.0 } })
        EXPECT_EQ(call("plugin:window|monitor_from_point", { { "x", x }, { "y", y } }).json(), nullptr);
    EXPECT_EQ(call("plugin:window|monitor_from_point", { { "x", 1 } }).failure(),
        "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key "
        "y");

    shell.set_cursor_position(platform::PhysicalPositionF { 12.5, 40 });
    EXPECT_EQ(call("plugin:window|cursor_position").json(), (json::Value { { "x", 12.5 }, { "y", 40.0 } }));
    EXPECT_EQ(call("plugin:window|set_cursor_position", { { "value", { { "Logical", { 5, 6 } } } } }).json(),
        nullptr);
    // The position set is relative to the window's content, while the one read is on the desktop.
    // Logical 5, 6 is physical 10, 12; added to the content's corner at 0, 110 that gives 10, 122.
    EXPECT_EQ(call("plugin:window|cursor_position").json(), (json::Value { { "x", 10.0 }, { "y", 122.0 } }));
    shell.set_cursor_position(std::nullopt);
    EXPECT_EQ(
        call("plugin:window|cursor_position").failure(), "runtime error: failed to get cursor position");

    // With no monitors at all, the list and the point lookup fail, while the primary and current
    // monitor are simply null. This comes last because the checks above need the display.
    shell.set_monitors({});
    EXPECT_EQ(call("plugin:window|available_monitors").failure(), "runtime error: failed to get monitor");
    EXPECT_EQ(call("plugin:window|monitor_from_point", { { "x", 1 }, { "y", 1 } }).failure(),
        "runtime error: failed to get monitor");
    EXPECT_EQ(call("plugin:window|primary_monitor").json(), nullptr);
    EXPECT_EQ(call("plugin:window|current_monitor").json(), nullptr);
}

TEST_F(WindowModule, ThemeArgumentsAndResults)
{
    struct Case {
        json::Value value;
        // What is stored on the window, kept apart from the answer: "blue" and null both answer
        // "light", but only null leaves no override.
        std::optional<Theme> override;
        const char* answer;
    };
    // Case does not matter, and "blue", which names no theme, is taken as light instead of being
    // refused. The null row follows a dark one, so it shows the override being removed.
    const Case cases[] = {
        { "DARK", Theme::Dark, "dark" }, { "blue", Theme::Light, "light" }, { "Dark", Theme::Dark, "dark" },
        { nullptr, std::nullopt, "light" }, // the headless system is light
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call("plugin:window|set_theme", { { "value", c.value } }).json(), nullptr);
        EXPECT_EQ(main->theme_override(), c.override) << c.value;
        EXPECT_EQ(call("plugin:window|theme").json(), c.answer) << c.value;
    }
}

TEST_F(WindowModule, CursorIconsTitleBarsAndEffects)
{
    // These names are not CSS ones, though the window keeps the CSS form: "hand" becomes
    // `pointer`, whereas "pointer" becomes `default`.
    for (auto [name, css] : { std::pair { "NotAllowed", "not-allowed" }, { "hand", "pointer" },
             { "pointer", "default" }, { "EwResize", "ew-resize" } }) {
        EXPECT_EQ(call("plugin:window|set_cursor_icon", { { "value", name } }).json(), nullptr);
        EXPECT_EQ(main->cursor_icon(), css) << name;
    }
    // "hidden" gives the visible style. Since the row before left the bar transparent, this shows
    // the style being set, not the call being ignored.
    for (auto [name, style] : { std::pair { "Overlay", platform::TitleBarStyle::Overlay },
             { "transparent", platform::TitleBarStyle::Transparent },
             { "hidden", platform::TitleBarStyle::Visible } }) {
        EXPECT_EQ(call("plugin:window|set_title_bar_style", { { "value", name } }).json(), nullptr);
        EXPECT_EQ(main->title_bar_style(), style) << name;
    }

    // "mica" alone is accepted but gives the window no material.
    EXPECT_EQ(
        call("plugin:window|set_effects", { { "value", { { "effects", { "mica" } } } } }).json(), nullptr);
    EXPECT_EQ(main->material(), std::nullopt);
    EXPECT_EQ(call("plugin:window|set_effects", { { "value", nullptr } }).json(), nullptr);
    EXPECT_EQ(main->material(), std::nullopt);
    // Of several effects one is used: "mica" yields nothing, "sidebar" is taken, and "popover"
    // after it has no effect. State and radius go with the chosen material.
    EXPECT_EQ(call("plugin:window|set_effects",
                  { { "value",
                      { { "effects", { "mica", "sidebar", "popover" } }, { "state", "active" },
                          { "radius", 8 } } } })
                  .json(),
        nullptr);
    EXPECT_EQ(main->material(),
        (platform::WindowMaterial { platform::Material::Sidebar, platform::MaterialState::Active, 8.0 }));
}

TEST_F(WindowModule, IconsNeedRgbaPixels)
{
    // A string is read as a file path and a bare number as a resource id. Neither works here, and
    // the second failure comes without the `invalid args` prefix.
    EXPECT_EQ(call("plugin:window|set_icon", { { "value", "/usr/share/icons/app.png" } }).failure(),
        "invalid args `value` for command `set_icon`: expected RGBA image data, found a file path");
    EXPECT_EQ(
        call("plugin:window|set_icon", { { "value", 99 } }).failure(), "The resource id 99 is invalid.");

    // Two by two pixels at four bytes each make 16 values, running from 0 to 150 so that each fits
    // in a byte.
    json::Value pixels = json::Value::array();
    for (int i = 0; i < 16; ++i)
        pixels.push_back(i * 10);
    EXPECT_EQ(call("plugin:window|set_icon",
                  { { "value", { { "rgba", pixels }, { "width", 2 }, { "height", 2 } } } })
                  .json(),
        nullptr);
    platform::ImageView icon = main->icon();
    // The dimensions are fatal checks because the next step reads 16 bytes through the icon's raw
    // pointer, which is only right for a 2 x 2 image.
    ASSERT_EQ(icon.width, 2u);
    ASSERT_EQ(icon.height, 2u);
    EXPECT_EQ(std::vector<uint8_t>(icon.rgba, icon.rgba + 16)[15], 150) << "the window keeps its own copy";
}

TEST_F(WindowModule, AttentionBadgesAndProgress)
{
    EXPECT_EQ(call("plugin:window|request_user_attention", { { "value", nullptr } }).json(), nullptr);
    // Leaving the value out is the same as null here, unlike the on/off switches, which refuse a
    // call without it.
    EXPECT_EQ(call("plugin:window|request_user_attention").json(), nullptr);
    EXPECT_TRUE(main->attention_requests().empty());
    main->minimize(); // gives up the focus
    EXPECT_EQ(
        call("plugin:window|request_user_attention", { { "value", { { "type", "Critical" } } } }).json(),
        nullptr);
    EXPECT_EQ(main->attention_requests(), std::vector { platform::UserAttention::Critical });

    EXPECT_EQ(call("plugin:window|set_badge_count", { { "value", 12 } }).json(), nullptr);
    // Badge and progress are read from the shell, not from `main`: they belong to the application
    // as a whole.
    EXPECT_EQ(shell.badge_count(), 12);
    EXPECT_EQ(call("plugin:window|set_badge_count", { { "value", nullptr } }).json(), nullptr);
    EXPECT_EQ(shell.badge_count(), std::nullopt);
    EXPECT_EQ(call("plugin:window|set_badge_label", { { "value", "new" } }).json(), nullptr);
    EXPECT_EQ(shell.badge_label(), "new");
    // Although the badge is not the window's own, the label is still looked up, and an unknown one
    // fails the call.
    EXPECT_EQ(call_on("plugin:window|set_badge_count", "nowhere", { { "value", 1 } }).failure(),
        "window not found");

    EXPECT_EQ(call("plugin:window|set_progress_bar",
                  { { "value", { { "status", "normal" }, { "progress", 40 } } } })
                  .json(),
        nullptr);
    EXPECT_EQ(
        call("plugin:window|set_progress_bar", { { "value", { { "status", "paused" } } } }).json(), nullptr);
    // The second call gave only a status, so the progress of 40 from the first is kept.
    EXPECT_EQ(shell.progress_bar(), (platform::ProgressBar { platform::ProgressStatus::Paused, 40 }));
    // Null does not clear the progress bar as it clears a badge; it is refused.
    EXPECT_FALSE(call("plugin:window|set_progress_bar", { { "value", nullptr } }).ok());
}

TEST_F(WindowModule, SizeBoundsAndCentre)
{
    EXPECT_EQ(call("plugin:window|set_min_size", { { "value", { { "Physical", { 400, 300 } } } } }).json(),
        nullptr);
    EXPECT_EQ(main->min_inner_size(), (platform::LogicalSize { 200, 150 }));
    EXPECT_EQ(call("plugin:window|set_min_size", { { "value", nullptr } }).json(), nullptr);
    EXPECT_EQ(main->min_inner_size(), std::nullopt);
    EXPECT_EQ(
        call("plugin:window|set_max_size", { { "value", { { "Logical", { 700, 500 } } } } }).json(), nullptr);
    // A maximum below the current size takes effect at once: the window shrinks from 800 x 600 to
    // 700 x 500.
    EXPECT_EQ(main->logical_inner_size(), (platform::LogicalSize { 700, 500 }));

    EXPECT_EQ(
        call("plugin:window|set_size_constraints",
            { { "value",
                { { "minWidth", { { "Physical", 600 } } }, { "maxHeight", { { "Logical", 550 } } } } } })
            .json(),
        nullptr);
    // Each bound carries its own unit: 600 physical becomes 300 logical, and the minimum height
    // that was left out becomes 0.
    EXPECT_EQ(main->min_inner_size(), (platform::LogicalSize { 300, 0 }));
    ASSERT_TRUE(main->max_inner_size());
    EXPECT_EQ(main->max_inner_size()->height, 550);
    // The maximum width was left out as well, and it does not keep the 700 set earlier: it becomes
    // a number too large to matter.
    EXPECT_GT(main->max_inner_size()->width, 100'000);

    // Centred in the 2880 x 1750 work area below a 50-pixel bar, frame included.
    EXPECT_EQ(call("plugin:window|center").json(), nullptr);
    // The size is asked for because the bounds above changed it. At 700 x 500 logical the frame is
    // 1400 x 1060 physical, so x is 740 and y is 50 + 345 = 395.
    auto outer = call("plugin:window|outer_size").json();
    EXPECT_EQ(call("plugin:window|outer_position").json(),
        (json::Value { { "x", (2880 - outer["width"].get<int>()) / 2 },
            { "y", 50 + (1750 - outer["height"].get<int>()) / 2 } }));
}

TEST_F(WindowModule, ActionsCloseAndDestroy)
{
    open_bare_window("side");
    EXPECT_EQ(call_on("plugin:window|hide", "side").json(), nullptr);
    // The window is looked up by label each time instead of through a kept pointer, which would
    // dangle once the window is destroyed.
    EXPECT_FALSE(shell.find_window("side")->is_visible());
    EXPECT_EQ(call_on("plugin:window|show", "side").json(), nullptr);
    EXPECT_EQ(
        call_on("plugin:window|start_resize_dragging", "side", { { "value", "NorthWest" } }).json(), nullptr);
    EXPECT_EQ(shell.find_window("side")->last_resize_drag(), platform::ResizeEdge::NorthWest);
    // Edge names must match exactly, unlike theme names, where case is ignored.
    EXPECT_EQ(
        call_on("plugin:window|start_resize_dragging", "side", { { "value", "northwest" } }).ok(), false);

    json::Value all = call("plugin:window|get_all_windows").json();
    // Sorted first so that the test does not depend on the order in which windows are listed.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, json::Value({ "main", "side" }));
    // Nothing here refuses close requests, and nothing turns them into a
    // destruction either: that is the application's part.
    EXPECT_EQ(call_on("plugin:window|close", "side").json(), nullptr);
    EXPECT_NE(shell.find_window("side"), nullptr);
    EXPECT_EQ(call_on("plugin:window|destroy", "side").json(), nullptr);
    EXPECT_EQ(shell.find_window("side"), nullptr);
    // Once destroyed, the label is unknown like any other, so a second destroy fails instead of
    // quietly succeeding.
    EXPECT_EQ(call_on("plugin:window|destroy", "side").failure(), "window not found");
    EXPECT_EQ(call("plugin:window|get_all_windows").json(), json::Value({ "main" }));
}

TEST_F(WindowModule, CreateMakesABareWindowUnderTheLabelRules)
{
    EXPECT_EQ(call("plugin:window|create", { { "options", { { "label", "extra" }, { "title", "Extra" } } } })
                  .json(),
        nullptr);
    WindowImpl* extra = shell.find_window("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->title(), "Extra");
    // The command makes the window alone; no web view comes with it.
    EXPECT_TRUE(extra->webviews().empty());

    struct Case {
        json::Value options;
        std::string failure;
    };
    // A label is taken whether the window came from the harness ("main") or from this same command
    // ("extra"). The last row's label is fine, so its failure comes from the width, which must be
    // a number.
    const Case cases[] = {
        { { { "label", "main" } }, "a window with label `main` already exists" },
        { { { "label", "extra" } }, "a window with label `extra` already exists" },
        { { { "label", "a b" } },
            "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and "
            "`_`." },
        { { { "label", "x" }, { "width", "wide" } },
            "invalid args `options` for command `create`: invalid type: string \"wide\", expected f64" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("plugin:window|create", { { "options", c.options } }).failure(), c.failure)
            << c.options;
    EXPECT_EQ(call("plugin:window|create").failure(),
        "invalid args `options` for command `create`: command create missing required key options");
}

} // namespace
} // namespace pelmora::commands

/*
 * Tests the reader that turns a window's JSON record into a WindowConfig: its defaults, the
 * aliases of its field names, the shapes a value may take, and its error texts. Refused records go
 * through read_error(), which returns the message, and accepted ones through read_ok(), which
 * returns the config. Both resolve the window's address against frontend() unless a test passes
 * another base, or null for none. Messages are compared in full except where a case is marked
 * `prefix_only`, so their wording and the order of the names they list are fixed here.
 */
#include "config/window_config_reader.h"

#include "bridge/json_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pelmora::config {
namespace {

// Built on first use and kept until the program ends, so the pointer to it used as a default
// argument below stays valid.
const url::Url& frontend()
{
    static const url::Url address = *url::parse("https://app.pelmora.example/");
    return address;
}

// Records are parsed as pages' messages are, so a key given twice reaches the reader.
std::string read_error(const char* text, const url::Url* base = &frontend())
{
    // A fault in the JSON text itself comes back as a message too, so a mistyped record shows up
    // as a mismatch.
    auto value = bridge::parse_json_text(text);
    if (!value)
        return value.error();
    auto config = read_window_config(*value, base);
    // This text matches none of the expected messages, so a record that is accepted by mistake
    // fails its case.
    return config ? "read without error" : config.error();
}

// Each field's main name is followed directly by its aliases: `userAgent` by `user-agent`, and
// `disableInputAccessoryView` by a hyphenated and an underscored form. `windowClassname` has no
// alias. A new field or alias has to be put in at its place here and added to the count in the
// test below.
constexpr const char* all_97_names
    = "unknown field `Width`, expected one of `label`, `create`, `url`, `userAgent`, `user-agent`, "
      "`dragDropEnabled`, `drag-drop-enabled`, `center`, `x`, `y`, `width`, `height`, `minWidth`, "
      "`min-width`, `minHeight`, `min-height`, `maxWidth`, `max-width`, `maxHeight`, `max-height`, "
      "`preventOverflow`, `prevent-overflow`, `resizable`, `maximizable`, `minimizable`, "
      "`closable`, `title`, `fullscreen`, `focus`, `focusable`, `transparent`, `maximized`, "
      "`visible`, `decorations`, `alwaysOnBottom`, `always-on-bottom`, `alwaysOnTop`, "
      "`always-on-top`, `visibleOnAllWorkspaces`, `visible-on-all-workspaces`, `contentProtected`, "
      "`content-protected`, `skipTaskbar`, `skip-taskbar`, `windowClassname`, `theme`, "
      "`titleBarStyle`, `title-bar-style`, `trafficLightPosition`, `traffic-light-position`, "
      "`hiddenTitle`, `hidden-title`, `acceptFirstMouse`, `accept-first-mouse`, "
      "`tabbingIdentifier`, `tabbing-identifier`, `additionalBrowserArgs`, "
      "`additional-browser-args`, `shadow`, `windowEffects`, `window-effects`, `incognito`, "
      "`parent`, `proxyUrl`, `proxy-url`, `zoomHotkeysEnabled`, `zoom-hotkeys-enabled`, "
      "`browserExtensionsEnabled`, `browser-extensions-enabled`, `useHttpsScheme`, "
      "`use-https-scheme`, `devtools`, `backgroundColor`, `background-color`, "
      "`backgroundThrottling`, `background-throttling`, `javascriptDisabled`, "
      "`javascript-disabled`, `allowLinkPreview`, `allow-link-preview`, "
      "`disableInputAccessoryView`, `disable-input-accessory-view`, "
      "`disable_input_accessory_view`, `dataDirectory`, `data-directory`, `dataStoreIdentifier`, "
      "`data-store-identifier`, `scrollBarStyle`, `scroll-bar-style`, `activityName`, "
      "`activity-name`, `createdByActivityName`, `created-by-activity-name`, "
      "`requestedBySceneIdentifier`, `requested-by-scene-identifier`, `generalAutofillEnabled`, "
      "`general-autofill-enabled`";

TEST(WindowConfigReader, AcceptsExactly97Names)
{
    // Aliases count as names of their own, so 97 is more than the number of fields.
    EXPECT_EQ(json::accepted_names(window_config_fields).size(), 97u);
    // Names are matched with case, so `Width` is not taken for `width`.
    EXPECT_EQ(read_error(R"({"Width": 800})"), all_97_names);
}

struct Refusal {
    const char* record;
    std::string message; // the whole message, or its start when `prefix_only`
    // Set for messages whose end is left open: the long list of window effects, and what follows
    // `expected` for a bad proxy address.
    bool prefix_only { false };
};

// A repeated field is reported under its main name, whichever spelling came first: `min-width` and
// then `minWidth` still gives `minWidth`. Equal values do not excuse it, as `label` shows. Null is
// refused for `width`, `title`, `titleBarStyle`, `scrollBarStyle` and `url`, while `theme` and
// `backgroundColor` read it as unset, as later tests show.
TEST(WindowConfigReader, Refusals)
{
    // For a colour string, one `#` is taken off and the length is checked before the digits:
    // `#12345` leaves 5 characters, `#` leaves none, and `##fff` leaves `#fff`, which is 4. So
    // `##fff` fails on its length and `#ggg` on its digits. A list or object that does not fit,
    // such as one with 300 in a byte's place, gets the general message about variants instead.
    // Lists of fixed size name the length they found: three items fail for both the 16 bytes of
    // `dataStoreIdentifier` and the pair in `trafficLightPosition`.
    const std::vector<Refusal> cases {
        { R"({"minWidth": 1, "min-width": 2})", "duplicate field `minWidth`" },
        { R"({"min-width": 1, "minWidth": 2})", "duplicate field `minWidth`" },
        { R"({"title": "a", "width": 800, "title": "b"})", "duplicate field `title`" },
        { R"({"label": "x", "label": "x"})", "duplicate field `label`" },
        { R"({"disable-input-accessory-view": true, "disable_input_accessory_view": true})",
            "duplicate field `disableInputAccessoryView`" },
        { R"({"url": 42})", "data did not match any variant of untagged enum WindowUrl" },
        { R"({"url": null})", "data did not match any variant of untagged enum WindowUrl" },
        { R"({"width": "800"})", R"(invalid type: string "800", expected f64)" },
        { R"({"width": null})", "invalid type: null, expected f64" },
        { R"({"title": null})", "invalid type: null, expected a string" },
        { R"({"label": 7})", "invalid type: integer `7`, expected a string" },
        { R"({"resizable": 1})", "invalid type: integer `1`, expected a boolean" },
        { R"({"devtools": "yes"})", R"(invalid type: string "yes", expected a boolean)" },
        { R"({"theme": 1})", "invalid type: integer `1`, expected a string" },
        { R"({"titleBarStyle": null})", "invalid type: null, expected a string" },
        { R"({"backgroundColor": "#12345"})",
            "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff" },
        { R"({"backgroundColor": "#"})",
            "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff" },
        { R"({"backgroundColor": "##fff"})",
            "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff" },
        { R"({"backgroundColor": "#ggg"})",
            "Invalid hex color digit, must be one of 0-9, a-f or A-F, for example: #fff, #ffffff, or "
            "#ffffffff" },
        { R"({"backgroundColor": [1, 2]})", "data did not match any variant of untagged enum Color" },
        { R"({"backgroundColor": [1, 2, 300]})", "data did not match any variant of untagged enum Color" },
        { R"({"backgroundColor": {"red": 1, "green": 2}})",
            "data did not match any variant of untagged enum Color" },
        { R"({"backgroundColor": true})", "data did not match any variant of untagged enum Color" },
        { R"({"preventOverflow": "yes"})",
            "data did not match any variant of untagged enum PreventOverflow" },
        { R"({"preventOverflow": {"width": -1, "height": 2}})",
            "data did not match any variant of untagged enum PreventOverflow" },
        { R"({"dataStoreIdentifier": [1, 2, 3]})", "invalid length 3, expected an array of length 16" },
        { R"({"trafficLightPosition": [1, 2, 3]})", "invalid length 3, expected a tuple of size 2" },
        { R"({"trafficLightPosition": {"x": 1}})", "missing field `y`" },
        { R"({"windowEffects": {}})", "missing field `effects`" },
        { R"({"windowEffects": {"effects": ["glass"]}})",
            "unknown variant `glass`, expected one of "
            "`appearanceBased`, `light`, `dark`",
            true },
        { R"({"windowEffects": {"effects": [], "state": "on"}})",
            "unknown variant `on`, expected one of `followsWindowActiveState`, `active`, `inactive`" },
        { R"({"backgroundThrottling": "fast"})",
            "unknown variant `fast`, expected one of `disabled`, `suspend`, `throttle`" },
        { R"({"scrollBarStyle": null})", "invalid type: null, expected string or map" },
        { R"({"proxyUrl": "not a url"})", R"(invalid value: string "not a url", expected )", true },
        { R"([])", "invalid type: sequence, expected struct WindowConfig" },
        { R"("main")", R"(invalid type: string "main", expected struct WindowConfig)" },
        // The first offending key decides the message.
        { R"({"width": true, "Width": 1})", "invalid type: boolean `true`, expected f64" },
    };
    for (const auto& c : cases) {
        // Every record here is read with frontend() as its base, so none of these refusals is due
        // to a missing one.
        auto message = read_error(c.record);
        if (c.prefix_only)
            EXPECT_TRUE(message.starts_with(c.message)) << c.record << "\n  got: " << message;
        else
            EXPECT_EQ(message, c.message) << c.record;
    }
}

WindowConfig read_ok(const char* text, const url::Url* base = &frontend())
{
    // Uses the plain JSON parser, which is enough because no record passed to this helper repeats
    // a key.
    auto config = read_window_config(json::Value::parse(text), base);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. After
    // a failure the caller goes on with a default WindowConfig, so its own checks may fail as
    // well.
    EXPECT_TRUE(config) << text << ": " << config.error();
    return config ? *config : WindowConfig {};
}

TEST(WindowConfigReader, OnlyLabelTakesDefaultsAndLoadsFrontend)
{
    auto config = read_ok(R"({"label": "second"})");
    EXPECT_EQ(config.label, "second");
    // These are the reader's defaults for any window. They are not the main window's 1280 by 800,
    // which build_context() sets.
    EXPECT_EQ(config.width, 800);
    EXPECT_EQ(config.height, 600);
    EXPECT_EQ(config.title, "Untitled");
    EXPECT_EQ(config.url.kind, WindowUrl::Kind::App);
    EXPECT_EQ(config.url.value, "index.html");
    // `index.html` stands for the frontend's root, so the target has no file name in it.
    EXPECT_EQ(config.url.target.href(), "https://app.pelmora.example/");
    EXPECT_TRUE(config.create && config.visible && config.focus && config.resizable && config.decorations
        && config.shadow && config.allow_link_preview && config.general_autofill_enabled
        && config.drag_drop_enabled);
    EXPECT_FALSE(config.center || config.fullscreen || config.maximized || config.transparent
        || config.incognito || config.zoom_hotkeys_enabled);
    // These fields have no default value: they stay unset, so that later code can tell `not given`
    // from a chosen value.
    EXPECT_FALSE(config.min_width || config.x || config.theme || config.devtools || config.background_color);
    EXPECT_EQ(config.title_bar_style, TitleBarMode::Visible);
    EXPECT_EQ(config.scroll_bar_style, ScrollBarStyle::Default);
    // Even the label may be left out. Two records without one would both be called `main`.
    EXPECT_EQ(read_ok("{}").label, "main");
}

TEST(WindowConfigReader, UrlForms)
{
    struct UrlCase {
        const char* record;
        const url::Url* base;
        WindowUrl::Kind kind;
        const char* target;
    };
    const std::vector<UrlCase> cases {
        { R"({"url": "settings"})", &frontend(), WindowUrl::Kind::App,
            "https://app.pelmora.example/settings" },
        { R"({"url": "index.html"})", &frontend(), WindowUrl::Kind::App, "https://app.pelmora.example/" },
        { R"({"url": "/a/../b?q#f"})", &frontend(), WindowUrl::Kind::App,
            "https://app.pelmora.example/b?q#f" },
        { R"({"url": "https://other.example/x?y=1"})", &frontend(), WindowUrl::Kind::External,
            "https://other.example/x?y=1" },
        { R"({"url": "http://127.0.0.1:8080/"})", &frontend(), WindowUrl::Kind::External,
            "http://127.0.0.1:8080/" },
        { R"({"url": "custom://thing/path"})", &frontend(), WindowUrl::Kind::CustomScheme,
            "custom://thing/path" },
        { R"({"url": "index.html"})", nullptr, WindowUrl::Kind::App, "pelmora://localhost" },
        { R"({"url": "settings"})", nullptr, WindowUrl::Kind::App, "pelmora://localhost/settings" },
    };
    for (const auto& c : cases) {
        auto config = read_ok(c.record, c.base);
        EXPECT_EQ(config.url.kind, c.kind) << c.record;
        EXPECT_EQ(config.url.target.href(), c.target) << c.record;
    }
}

TEST(WindowConfigReader, Colors)
{
    struct ColorCase {
        const char* value;
        platform::Rgba rgba;
    };
    // The short form doubles each digit: `a1B` becomes aa 11 bb. The `#` may be missing, either
    // case will do, and outer spaces are dropped. Without an alpha value the colour is opaque
    // (255); the last two of eight digits, a fourth list item or an `alpha` key set it, so
    // `#01020304` has alpha 4.
    const std::vector<ColorCase> cases {
        { R"("#fff")", { 255, 255, 255, 255 } },
        { R"("a1B")", { 0xaa, 0x11, 0xbb, 255 } },
        { R"(" #0a0B0c ")", { 10, 11, 12, 255 } },
        { R"("#01020304")", { 1, 2, 3, 4 } },
        { "[1, 2, 3]", { 1, 2, 3, 255 } },
        { "[1, 2, 3, 4]", { 1, 2, 3, 4 } },
        { R"({"red": 1, "green": 2, "blue": 3})", { 1, 2, 3, 255 } },
        { R"({"red": 1, "green": 2, "blue": 3, "alpha": 0})", { 1, 2, 3, 0 } },
    };
    for (const auto& c : cases) {
        // The table holds JSON text, quotes included, so strings, lists and objects can share one
        // column.
        auto record = std::string(R"({"backgroundColor": )") + c.value + "}";
        auto config = read_ok(record.c_str());
        EXPECT_EQ(config.background_color, c.rgba) << c.value;
    }
    // Null is accepted here, also under the alias, and leaves the colour unset.
    EXPECT_FALSE(read_ok(R"({"background-color": null})").background_color);
}

TEST(WindowConfigReader, ShapedFieldsAndAliases)
{
    // Main names and aliases are mixed in one record, and the checks below show that either
    // spelling fills the same field: `min-width` sets min_width just as `maxHeight` sets
    // max_height.
    auto config = read_ok(R"({
            "min-width": 960, "maxHeight": 2000, "theme": "DARK", "title-bar-style": "Overlay",
            "preventOverflow": {"width": 10, "height": 20}, "trafficLightPosition": [3, 4.5],
            "windowEffects": {"effects": ["mica", "sidebar"], "state": "active", "radius": 4, "color": "#000"},
            "dataStoreIdentifier": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255],
            "backgroundThrottling": "suspend", "scroll-bar-style": "fluentOverlay",
            "proxy-url": "http://proxy.example:3128", "disable_input_accessory_view": true, "x": -5, "y": 7.5
        })");
    EXPECT_EQ(config.min_width, 960);
    EXPECT_EQ(config.max_height, 2000);
    // `DARK` matches because the theme's name is compared without regard to case.
    EXPECT_EQ(config.theme, platform::Theme::Dark);
    EXPECT_EQ(config.title_bar_style, TitleBarMode::Overlay);
    // The outer parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(config.prevent_overflow, (PreventOverflow { OverflowMargin { 10, 20 } }));
    EXPECT_EQ(config.traffic_light_position, (platform::LogicalPosition { 3, 4.5 }));
    ASSERT_TRUE(config.window_effects);
    EXPECT_EQ(config.window_effects->effects, (std::vector<Effect> { Effect::Mica, Effect::Sidebar }));
    EXPECT_EQ(config.window_effects->state, EffectState::Active);
    EXPECT_EQ(config.window_effects->radius, 4);
    EXPECT_EQ(config.window_effects->color, (platform::Rgba { 0, 0, 0, 255 }));
    ASSERT_TRUE(config.data_store_identifier);
    // Index 15 is the last of the 16 items, and 255 is the largest value that fits in a byte.
    EXPECT_EQ((*config.data_store_identifier)[15], 255);
    EXPECT_EQ(config.background_throttling, BackgroundThrottling::Suspend);
    EXPECT_EQ(config.scroll_bar_style, ScrollBarStyle::FluentOverlay);
    ASSERT_TRUE(config.proxy_url);
    // The address is stored as a parsed URL, so its text gains the final slash that the record
    // lacks.
    EXPECT_EQ(config.proxy_url->href(), "http://proxy.example:3128/");
    EXPECT_TRUE(config.disable_input_accessory_view);
    EXPECT_EQ(config.x, -5);
    EXPECT_EQ(config.y, 7.5);

    // An unknown theme name falls back to Light, while null leaves the theme unset, so the two
    // must not be merged. A value that is not a string is refused, as the table in Refusals shows.
    EXPECT_EQ(read_ok(R"({"theme": "purple"})").theme, platform::Theme::Light);
    EXPECT_EQ(read_ok(R"({"theme": null})").theme, std::nullopt);
    // An unknown style name likewise falls back to Visible instead of being refused.
    // `scrollBarStyle` and `backgroundThrottling` are read elsewhere in these tests with names
    // they know.
    EXPECT_EQ(read_ok(R"({"titleBarStyle": "anything"})").title_bar_style, TitleBarMode::Visible);
    // `preventOverflow` takes either a boolean or a margin, as in the record above.
    EXPECT_EQ(read_ok(R"({"preventOverflow": true})").prevent_overflow, PreventOverflow { true });
    // The extra key `z` is passed over inside a position, whereas an unknown key at the top level
    // of the record is an error.
    EXPECT_EQ(read_ok(R"({"trafficLightPosition": {"x": 1, "y": 2, "z": 3}})").traffic_light_position,
        (platform::LogicalPosition { 1, 2 }));
}

} // namespace
} // namespace pelmora::config

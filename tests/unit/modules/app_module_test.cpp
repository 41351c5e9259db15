/*
 * Sends application commands through the module harness to a headless shell, then checks both the
 * JSON answer and what happened to the windows. Hide and show depend on each other across calls:
 * hide remembers the windows it hid, and show brings back those and forgets them. The theme
 * command changes the windows as well, while the dock and data store commands must answer properly
 * without any visible effect.
 */
#include <gtest/gtest.h>

#include "module_call.h"
#include "platform/headless/params.h"

namespace pelmora::commands {
namespace {

using platform::Theme;

class AppModule : public ::testing::Test, protected testing::ModuleHarness {
protected:
    // Looks the new window up by its label, so each window in a test needs its own. EXPECT_TRUE is
    // used because the ASSERT macros need a function that returns void.
    platform::headless::WindowImpl& open(std::string label, bool visible = true)
    {
        auto spec = platform::headless::window_params(label);
        spec.visible = visible;
        EXPECT_TRUE(shell.create_window(spec, {}));
        return *shell.find_window(label);
    }
};

TEST_F(AppModule, HideAndShowBringBackOnlyTheWindowsHideHid)
{
    auto& first = open("first");
    auto& second = open("second");
    // Hidden from the start, so hide has nothing to do for it and show must leave it alone.
    auto& kept_hidden = open("kept-hidden", false);

    EXPECT_EQ(call("plugin:app|app_hide").json(), nullptr);
    EXPECT_FALSE(first.is_visible() || second.is_visible() || kept_hidden.is_visible());
    // A second hide must not make the first one's windows forgotten.
    EXPECT_EQ(call("plugin:app|app_hide").json(), nullptr);

    EXPECT_EQ(call("plugin:app|app_show").json(), nullptr);
    EXPECT_TRUE(first.is_visible());
    EXPECT_TRUE(second.is_visible());
    EXPECT_FALSE(kept_hidden.is_visible());

    // After a show, another show changes nothing.
    first.hide();
    // This window was hidden directly and not by app_hide, and the earlier show used up the
    // remembered list, so nothing comes back.
    EXPECT_EQ(call("plugin:app|app_show").json(), nullptr);
    EXPECT_FALSE(first.is_visible());
}

TEST_F(AppModule, AppThemeGoesToEveryWindow)
{
    auto& first = open("first");
    auto& second = open("second");
    struct Case {
        json::Value args;
        std::optional<Theme> theme;
    };
    // The name matches in any case, and an unknown one falls back to light instead of failing.
    // Null and a missing key both clear the override. Each clearing case follows one that sets a
    // theme, so a command that did nothing would be noticed.
    const Case cases[] = {
        { { { "theme", "DARK" } }, Theme::Dark },
        { { { "theme", "solarized" } }, Theme::Light },
        { { { "theme", nullptr } }, std::nullopt },
        { { { "theme", "dark" } }, Theme::Dark },
        { json::Value::object(), std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call("plugin:app|set_app_theme", c.args).json(), nullptr);
        EXPECT_EQ(first.theme_override(), c.theme) << c.args.dump();
        EXPECT_EQ(second.theme_override(), c.theme) << c.args.dump();
    }
    // An unknown name is tolerated, but a value that is no string is not.
    EXPECT_EQ(call("plugin:app|set_app_theme", json::Value { { "theme", 1 } }).failure(),
        "invalid args `theme` for command `set_app_theme`: invalid type: integer `1`, expected a string");
}

TEST_F(AppModule, DockVisibilityChangesNothingAndKeepsTheFocus)
{
    auto& focused = open("focused");
    open("other");
    focused.set_focus();
    // Runs the shell's pending work, so that the focus request has taken effect before it is
    // checked.
    shell.run_pending();
    ASSERT_TRUE(focused.is_focused());
    for (bool visible : { false, true }) {
        EXPECT_EQ(
            call("plugin:app|set_dock_visibility", json::Value { { "visible", visible } }).json(), nullptr);
        EXPECT_TRUE(focused.is_focused());
        EXPECT_TRUE(focused.is_visible());
    }
    EXPECT_EQ(call("plugin:app|set_dock_visibility").failure(),
        "invalid args `visible` for command `set_dock_visibility`: command set_dock_visibility missing "
        "required key visible");
}

TEST_F(AppModule, DataStoresAndCommandsNotServed)
{
    EXPECT_EQ(call("plugin:app|fetch_data_store_identifiers").json(), json::Value::array());

    json::Value uuid = json::Value::array();
    // Sixteen values from 0 to 225, so each fits in a byte.
    for (int i = 0; i < 16; ++i)
        uuid.push_back(i * 15);
    // Succeeds although the list above is empty: removing a store that does not exist is no error.
    EXPECT_EQ(call("plugin:app|remove_data_store", json::Value { { "uuid", uuid } }).json(), nullptr);
    // Fifteen bytes are one too few, and the length is checked exactly.
    uuid.erase(uuid.size() - 1);
    EXPECT_EQ(call("plugin:app|remove_data_store", json::Value { { "uuid", uuid } }).failure(),
        "invalid args `uuid` for command `remove_data_store`: invalid length 15, expected an array of length "
        "16");

    // The answer names the command without its "plugin:app|" prefix.
    for (std::string_view name : { "register_listener", "remove_listener" })
        EXPECT_EQ(call("plugin:app|" + std::string(name), json::Value { { "event", "x" } }).failure(),
            "Command " + std::string(name) + " not found");
}

} // namespace
} // namespace pelmora::commands

// The standard menu in the running application: every window shows it, Quit
// ends the loop with status 0 without asking anyone, and Close Window takes
// the close button's path.
#include "tests/unit/events/app_fixture.h"

#include "shell/application_menu.h"

namespace pelmora::events_test {
namespace {

class ApplicationMenu : public AppFixture {
protected:
    ApplicationMenu()
    {
        EXPECT_TRUE(shell::install_application_menu(shell, app.menus()));
        app.menus().show_menus();
    }

    platform::headless::WindowImpl& window_of(platform::headless::WebViewImpl* webview)
    {
        return *shell.find_window(webview->window().label());
    }

    void pick(platform::headless::WebViewImpl* webview, std::initializer_list<std::string_view> labels)
    {
        auto& window = window_of(webview);
        ASSERT_TRUE(window.menu_bar());
        const auto* node = platform::headless::find_menu_node(*window.menu_bar(), labels);
        ASSERT_NE(node, nullptr);
        shell.activate_menu_item(window, node->key);
    }
};

TEST_F(ApplicationMenu, WindowsMadeLaterShowItToo)
{
    auto* later = make_window("later");
    ASSERT_NE(later, nullptr);
    const auto& bar = window_of(later).menu_bar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->size(), 6u);
    EXPECT_EQ(bar->front().label, "Pelmora");
    // The content keeps its size; the window grows by the bar.
    auto& window = window_of(later);
    EXPECT_EQ(window.outer_size().height - window.inner_size().height,
        static_cast<uint32_t>(2
            * (platform::headless::WindowImpl::title_bar_height
                + platform::headless::WindowImpl::menu_bar_height)));
}

TEST_F(ApplicationMenu, QuitEndsWithZeroEvenWhileAPageListensForCloseRequests)
{
    record_listener(main, "pelmora://close-requested", bridge::TargetDescriptor::window("main"));
    size_t seen = main->evaluated_scripts().size();
    pick(main, { "Pelmora", "Quit Pelmora" });
    EXPECT_EQ(shell.requested_exit_code(), 0);
    // No window was asked, and no page was told.
    EXPECT_NE(shell.find_window("main"), nullptr);
    EXPECT_NE(shell.find_window("side"), nullptr);
    EXPECT_EQ(scripts_of(main, seen), std::vector<std::string> {});
}

TEST_F(ApplicationMenu, CloseWindowTakesTheCloseButtonsPath)
{
    // A page listener for the window's close request keeps it open.
    record_listener(main, "pelmora://close-requested", bridge::TargetDescriptor::window("main"));
    pick(main, { "File", "Close Window" });
    EXPECT_NE(shell.find_window("main"), nullptr);

    // Without one, the window goes; the last window's end ends the loop with 0.
    pick(side, { "Window", "Close Window" });
    shell.run_pending();
    EXPECT_EQ(shell.find_window("side"), nullptr);
    EXPECT_FALSE(shell.requested_exit_code());
    window_of(main).destroy();
    EXPECT_EQ(shell.requested_exit_code(), 0);
}

TEST_F(ApplicationMenu, TheExitEventEmptiesEveryResourceTable)
{
    ASSERT_EQ(call("plugin:menu|create_default", json::Value::object()).ok, true);
    auto table = bridge::ResourceOwner::webview("main", "main");
    EXPECT_EQ(app.bridge().services().resources().count(table), 1u);
    app.on_exit();
    EXPECT_EQ(app.bridge().services().resources().count(table), 0u);
}

} // namespace
} // namespace pelmora::events_test

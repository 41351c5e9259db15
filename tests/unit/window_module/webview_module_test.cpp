#include "platform/headless/params.h"
#include "window_harness.h"

namespace pelmora::commands {
namespace {

using platform::headless::WebViewImpl;
using testing::WindowHarness;

class WebviewModule : public WindowHarness {
protected:
    WebViewImpl& main_view() { return *shell.find_webview("main"); }
};

TEST_F(WebviewModule, ServesNoDeveloperTools)
{
    EXPECT_EQ(call("plugin:webview|internal_toggle_devtools").failure(),
        "Command internal_toggle_devtools not found");
}

TEST_F(WebviewModule, ListsEveryWebViewWithItsWindow)
{
    EXPECT_EQ(call("plugin:webview|get_all_webviews").json(),
        json::Value::array({ { { "window_label", "main" }, { "label", "main" } } }));
    open_bare_window("bare");
    open_webview_window("second");
    EXPECT_EQ(call("plugin:webview|get_all_webviews").json().size(), 2u);
}

TEST_F(WebviewModule, LabelNamesTheWebView)
{
    EXPECT_EQ(call_on("plugin:webview|webview_hide", "").json(), nullptr);
    EXPECT_FALSE(main_view().is_visible());
    EXPECT_EQ(call_on("plugin:webview|webview_show", "main").json(), nullptr);
    EXPECT_TRUE(main_view().is_visible());
    EXPECT_EQ(call_on("plugin:webview|webview_show", "Main").failure(), "webview not found");
    EXPECT_EQ(call_on("plugin:webview|print", "nowhere").failure(), "webview not found");
}

TEST_F(WebviewModule, PlacementInPhysicalPixels)
{
    // Filling the 800 x 600 window at scale 2 until placed by hand.
    EXPECT_EQ(call("plugin:webview|webview_position").json(), (json::Value { { "x", 0 }, { "y", 0 } }));
    EXPECT_EQ(
        call("plugin:webview|webview_size").json(), (json::Value { { "width", 1600 }, { "height", 1200 } }));

    EXPECT_EQ(call("plugin:webview|set_webview_position",
                  { { "value", { { "Logical", { { "x", 10 }, { "y", 20 } } } } } })
                  .json(),
        nullptr);
    EXPECT_EQ(
        call("plugin:webview|set_webview_size", { { "value", { { "Physical", { 300, 200 } } } } }).json(),
        nullptr);
    EXPECT_FALSE(main_view().auto_resize());
    EXPECT_EQ(call("plugin:webview|webview_position").json(), (json::Value { { "x", 20 }, { "y", 40 } }));
    EXPECT_EQ(
        call("plugin:webview|webview_size").json(), (json::Value { { "width", 300 }, { "height", 200 } }));

    EXPECT_EQ(call("plugin:webview|set_webview_auto_resize", { { "value", true } }).json(), nullptr);
    main->set_inner_size({ 900, 700 });
    EXPECT_EQ(
        call("plugin:webview|webview_size").json(), (json::Value { { "width", 1800 }, { "height", 1400 } }));
    EXPECT_EQ(
        call("plugin:webview|set_webview_size", { { "value", { { "physical", { 1, 1 } } } } }).ok(), false);
}

TEST_F(WebviewModule, ZoomBackgroundFocusDataAndPrint)
{
    EXPECT_EQ(call("plugin:webview|set_webview_zoom", { { "value", 1.5 } }).json(), nullptr);
    EXPECT_EQ(main_view().zoom(), 1.5);
    EXPECT_EQ(call("plugin:webview|set_webview_zoom", { { "value", 0 } }).failure(),
        "invalid zoom factor 0: it must be above zero");
    EXPECT_EQ(main_view().zoom(), 1.5);

    EXPECT_EQ(
        call("plugin:webview|set_webview_background_color", { { "value", " #0a0B0c " } }).json(), nullptr);
    EXPECT_EQ(main_view().background_color(), (platform::Rgba { 10, 11, 12, 255 }));
    EXPECT_EQ(call("plugin:webview|set_webview_background_color", { { "value", nullptr } }).json(), nullptr);
    EXPECT_EQ(main_view().background_color(), std::nullopt);
    EXPECT_EQ(call("plugin:webview|set_webview_background_color", { { "value", "#12345" } }).failure(),
        "invalid args `value` for command `set_webview_background_color`: Invalid hex color length, must be "
        "either "
        "3, 6 or 8, for example: #fff, #ffffff, or #ffffffff");

    EXPECT_EQ(call("plugin:webview|set_webview_focus").json(), nullptr);
    EXPECT_TRUE(main_view().is_focused());
    EXPECT_EQ(call("plugin:webview|clear_all_browsing_data").json(), nullptr);
    EXPECT_EQ(main_view().browsing_data_clears(), 1);
    EXPECT_EQ(call("plugin:webview|print").json(), nullptr);
    EXPECT_EQ(main_view().print_count(), 1);
}

TEST_F(WebviewModule, ReparentMovesOnlyWebViewsOfPlainWindows)
{
    open_bare_window("bare");
    EXPECT_EQ(call("plugin:webview|reparent", { { "window", "bare" } }).failure(),
        "cannot reparent when using a WebviewWindow");
    EXPECT_EQ(call("plugin:webview|reparent", { { "window", "nowhere" } }).failure(), "window not found");
    EXPECT_EQ(call_on("plugin:webview|reparent", "nowhere", { { "window", "bare" } }).failure(),
        "webview not found");
    EXPECT_EQ(call("plugin:webview|reparent").failure(),
        "invalid args `window` for command `reparent`: command reparent missing required key window");

    // Into a window made with its web view: refused too.
    auto* holder = open_bare_window("holder");
    ASSERT_TRUE(holder->create_webview(platform::headless::webview_params("loose")));
    EXPECT_EQ(call_on("plugin:webview|reparent", "loose", { { "window", "main" } }).failure(),
        "cannot reparent when using a WebviewWindow");
    // Between plain windows the web view moves.
    EXPECT_EQ(call_on("plugin:webview|reparent", "loose", { { "window", "bare" } }).json(), nullptr);
    EXPECT_EQ(shell.find_webview("loose")->window().label(), "bare");
    EXPECT_TRUE(holder->webviews().empty());
}

TEST_F(WebviewModule, CloseRemovesTheWebView)
{
    open_webview_window("second");
    EXPECT_EQ(call_on("plugin:webview|webview_close", "second").json(), nullptr);
    EXPECT_EQ(shell.find_webview("second"), nullptr);
    EXPECT_NE(shell.find_window("second"), nullptr) << "the window stays";
    EXPECT_EQ(call_on("plugin:webview|webview_close", "second").failure(), "webview not found");
}

TEST_F(WebviewModule, CreateWebviewWindowMakesBothWithTheBridge)
{
    EXPECT_EQ(call("plugin:webview|create_webview_window",
                  { { "options", { { "label", "settings" }, { "url", "settings" } } } })
                  .json(),
        nullptr);
    WebViewImpl* made = shell.find_webview("settings");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->window().label(), "settings");
    EXPECT_EQ(made->url(), "https://app.example/settings");
    EXPECT_EQ(made->init_scripts(), std::vector<std::string> { "bridge for settings/settings" });
    EXPECT_EQ(call("plugin:webview|create_webview_window", { { "options", { { "label", "settings" } } } })
                  .failure(),
        "a window with label `settings` already exists");
    EXPECT_EQ(
        call("plugin:webview|create_webview_window", { { "options", { { "label", "a.b" } } } }).failure(),
        "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.");
}

TEST_F(WebviewModule, CreateWebviewAlwaysFails)
{
    for (const json::Value& body : { json::Value::object(),
             json::Value { { "options", { { "label", "x" } } } }, json::Value { { "anything", 1 } } })
        EXPECT_EQ(call("plugin:webview|create_webview", body).failure(), create_webview_unavailable_message);
    EXPECT_EQ(shell.find_window("x"), nullptr);
}

} // namespace
} // namespace pelmora::commands

#include "shell/window_factory.h"

#include "platform/extent.h"
#include "platform/headless/shell_impl.h"
#include "shell/window_label.h"

#include <gtest/gtest.h>

namespace pelmora::shell {
namespace {

using platform::LogicalPosition;
using platform::LogicalSize;
using platform::headless::ShellImpl;

const uint8_t icon_pixels[4] = { 1, 2, 3, 4 };
const platform::ImageView test_icon { icon_pixels, 1, 1 };

platform::MonitorInfo retina()
{
    return { .name = "retina",
        .size = { 2880, 1800 },
        .position = { 0, 0 },
        .work_area = { { 0, 50 }, { 2880, 1750 } },
        .scale_factor = 2.0 };
}

config::WindowConfig main_record(std::string address = "https://app.example/")
{
    config::WindowConfig record;
    record.url
        = { .kind = config::WindowUrl::Kind::External, .value = address, .target = *url::parse(address) };
    record.center = true;
    record.width = 1280;
    record.height = 800;
    record.min_width = 960;
    record.min_height = 600;
    record.title = "Pelmora";
    return record;
}

struct FactoryFixture : ::testing::Test {
    ShellImpl shell { { .monitors = { retina() } } };
    std::vector<std::string> script_requests;
    int events = 0;
    WindowFactory factory { shell, test_icon,
        [this](std::string_view window, std::string_view webview) {
            script_requests.push_back(std::string(window) + "/" + std::string(webview));
            return std::vector<std::string> { "first", "second" };
        },
        [this](platform::Window&, const platform::WindowEvent&) { ++events; } };
};

TEST_F(FactoryFixture, MainRecordGivesACentredBoundedWindowWithItsWebView)
{
    auto made = factory.create_webview_window(main_record());
    ASSERT_TRUE(made) << made.error();

    auto* window = shell.find_window("main");
    ASSERT_NE(window, nullptr);
    const auto& spec = window->spec();
    EXPECT_EQ(spec.title, "Pelmora");
    EXPECT_EQ(spec.inner_size, (LogicalSize { 1280, 800 }));
    EXPECT_EQ(spec.min_inner_size, (LogicalSize { 960, 600 }));
    EXPECT_FALSE(spec.max_inner_size);
    // Work area 1440 x 875 logical from (0, 25): 80 and 37.5 logical further in.
    EXPECT_EQ(spec.position, (LogicalPosition { 80, 25 + 37.5 }));
    EXPECT_EQ(spec.icon.rgba, icon_pixels);
    EXPECT_TRUE(spec.visible && spec.focus && spec.resizable && spec.maximizable && spec.minimizable);

    auto* webview = shell.find_webview("main");
    ASSERT_EQ(webview, *made);
    EXPECT_EQ(&webview->window(), window);
    EXPECT_EQ(webview->url(), "https://app.example/");
    EXPECT_EQ(webview->init_scripts(), (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(script_requests, std::vector<std::string> { "main/main" });
    EXPECT_EQ(factory.opened_address("main"), "https://app.example/");

    shell.simulate(*window, platform::window_event::CloseRequested {});
    EXPECT_EQ(events, 1);
}

// The host takes files dragged onto a web view only while its record allows
// drag and drop (as it does unless told otherwise); else the page gets them.
TEST(WebViewSpecFromRecord, DragAndDropFollowsTheRecord)
{
    auto record = main_record();
    EXPECT_TRUE(webview_params(record, {}).drag_drop_enabled);
    record.drag_drop_enabled = false;
    EXPECT_FALSE(webview_params(record, {}).drag_drop_enabled);
}

TEST_F(FactoryFixture, LabelsMustBeValidAndFree)
{
    const std::string invalid_message
        = "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
    struct Case {
        std::string label;
        bool valid;
    };
    const Case cases[] = {
        { "main", true }, { "a-b/c:d_e9", true },
        { "\xE6\x97\xA5\xE6\x9C\xAC", true }, // letters of another script
        { "\xD9\xA3", true }, // an Arabic-Indic digit
        { "with space", false }, { "dot.ted", false }, { "emoji\xF0\x9F\x98\x80", false },
        { "bad\xFF", false }, // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_window_label(c.label), c.valid) << c.label;
        if (!c.valid) {
            auto record = main_record();
            record.label = c.label;
            EXPECT_EQ(factory.create_window(record).error(), invalid_message) << c.label;
        }
    }

    ASSERT_TRUE(factory.create_window(main_record()));
    EXPECT_EQ(
        factory.create_webview_window(main_record()).error(), "a window with label `main` already exists");
    EXPECT_EQ(shell.windows().size(), 1u);
}

TEST_F(FactoryFixture, AWebViewFailureLeavesNoWindowBehind)
{
    shell.fail_create_webview("engine refused");
    EXPECT_EQ(factory.create_webview_window(main_record()).error(), "engine refused");
    EXPECT_TRUE(shell.windows().empty());
    EXPECT_FALSE(factory.opened_address("main"));
}

TEST(WindowSpecFromRecord, PlacementOverflowAndPartialBounds)
{
    platform::MonitorInfo left { .name = "left",
        .size = { 1920, 1080 },
        .position = { 0, 0 },
        .work_area = { { 0, 0 }, { 1920, 1080 } },
        .scale_factor = 1.0 };
    platform::MonitorInfo right { .name = "right",
        .size = { 1000, 800 },
        .position = { 1920, 0 },
        .work_area = { { 1920, 0 }, { 1000, 800 } },
        .scale_factor = 1.0 };
    ShellImpl shell { { .monitors = { left, right } } };

    config::WindowConfig record;
    record.x = 100;
    record.y = 50;
    EXPECT_EQ(window_params(record, test_icon, shell).position, (LogicalPosition { 100, 50 }));

    // Centring uses the display that holds the requested corner.
    record.x = 2000;
    record.center = true;
    EXPECT_EQ(window_params(record, test_icon, shell).position, (LogicalPosition { 1920 + 100, 100 }));

    // Too big for that display: shrunk to its work area less the margin, then centred.
    record.width = 1200;
    record.height = 900;
    record.prevent_overflow = config::OverflowMargin { 100, 40 };
    auto spec = window_params(record, test_icon, shell);
    EXPECT_EQ(spec.inner_size, (LogicalSize { 900, 760 }));
    EXPECT_EQ(spec.position, (LogicalPosition { 1920 + 50, 20 }));

    config::WindowConfig bounded;
    bounded.min_height = 300;
    bounded.max_width = 1000;
    spec = window_params(bounded, test_icon, shell);
    EXPECT_EQ(spec.min_inner_size, (LogicalSize { 0, 300 }));
    EXPECT_EQ(spec.max_inner_size, (LogicalSize { 1000, platform::unbounded_extent }));
    EXPECT_FALSE(spec.position);
    EXPECT_EQ(spec.title, "Untitled");
}

} // namespace
} // namespace pelmora::shell

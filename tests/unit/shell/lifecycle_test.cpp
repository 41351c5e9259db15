#include "shell/lifecycle.h"

#include "platform/headless/shell_impl.h"

#include <gtest/gtest.h>

namespace pelmora::shell {
namespace {

using bridge::ResourceOwner;

struct Thing : bridge::Resource { };

// The lifecycle on the headless shell, handling every window's and web view's
// events as the application does.
class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest()
    {
        shell.set_webview_event_handler(
            [this](platform::WebView& webview, const platform::WebViewEvent& event) {
                lifecycle.on_webview_event(webview, event);
            });
    }

    platform::Window* window(std::string label)
    {
        auto made = shell.create_window(platform::headless::window_params(std::move(label)),
            [this](platform::Window& window, const platform::WindowEvent& event) {
                lifecycle.on_window_event(window, event);
            });
        EXPECT_TRUE(made) << made.error();
        lifecycle.on_created(**made, nullptr);
        return *made;
    }

    // A window with one web view of its label, as the factory makes them.
    platform::WebView* webview_window(std::string label)
    {
        platform::Window* frame = window(label);
        auto made = frame->create_webview(platform::headless::webview_params(label));
        EXPECT_TRUE(made) << made.error();
        lifecycle.on_created(*frame, *made);
        return *made;
    }

    // One resource in the table of each owner.
    void fill(std::initializer_list<ResourceOwner> owners)
    {
        for (const ResourceOwner& owner : owners)
            resources.add(owner, std::make_shared<Thing>());
    }

    std::vector<size_t> counts(std::initializer_list<ResourceOwner> owners) const
    {
        std::vector<size_t> out;
        for (const ResourceOwner& owner : owners)
            out.push_back(resources.count(owner));
        return out;
    }

    platform::headless::ShellImpl shell;
    bridge::Events events { shell };
    bridge::ResourceTables resources;
    Lifecycle lifecycle { shell, events, resources };
};

TEST_F(LifecycleTest, CloseRequestsDestroyAndTheLastWindowEndsTheLoop)
{
    auto* first = window("first");
    auto* second = window("second");

    first->request_close();
    EXPECT_EQ(shell.windows(), std::vector<platform::Window*> { second });
    EXPECT_FALSE(shell.requested_exit_code());

    // Other events change nothing.
    shell.simulate(*second, platform::window_event::Resized { { 10, 10 } });
    EXPECT_EQ(shell.windows().size(), 1u);

    shell.simulate(*second, platform::window_event::CloseRequested {});
    EXPECT_TRUE(shell.windows().empty());
    EXPECT_EQ(shell.requested_exit_code(), 0);
}

TEST_F(LifecycleTest, ADestroyedWindowTakesItsTableAndItsWebViewsTables)
{
    webview_window("main");
    auto* side = webview_window("side");
    const auto main_page = ResourceOwner::webview("main", "main");
    const auto side_page = ResourceOwner::webview("side", "side");
    fill({ main_page, ResourceOwner::window("main"), side_page, ResourceOwner::window("side"),
        ResourceOwner::application() });

    side->window().destroy();
    EXPECT_EQ(counts({ side_page, ResourceOwner::window("side") }), (std::vector<size_t> { 0, 0 }));
    EXPECT_EQ(counts({ main_page, ResourceOwner::window("main"), ResourceOwner::application() }),
        (std::vector<size_t> { 1, 1, 1 }));
}

TEST_F(LifecycleTest, AClosedWebViewTakesOnlyItsOwnTable)
{
    auto* page = webview_window("main");
    const auto page_table = ResourceOwner::webview("main", "main");
    fill({ page_table, ResourceOwner::window("main") });

    page->close();
    EXPECT_EQ(counts({ page_table, ResourceOwner::window("main") }), (std::vector<size_t> { 0, 1 }));
}

// A web view's table follows it into another window: the window it left can
// go without it, the window it is in now takes it along.
TEST_F(LifecycleTest, AMovedWebViewsTableGoesWithItsNewWindow)
{
    auto* page = webview_window("page");
    auto* left = window("left");
    auto* into = window("into");
    page->reparent(*left);
    // What a command of the page adds now records the window it is in.
    const auto page_table = ResourceOwner::webview("page", "left");
    fill({ page_table });

    page->reparent(*into);
    left->destroy();
    EXPECT_EQ(resources.count(page_table), 1u);
    into->destroy();
    EXPECT_EQ(resources.count(page_table), 0u);
}

TEST_F(LifecycleTest, ANewOwnerStartsWithAnEmptyTable)
{
    // Added for owners of these labels after they had gone, as a command that
    // was still running when its window went could.
    fill({ ResourceOwner::webview("main", "main"), ResourceOwner::window("main") });
    webview_window("main");
    EXPECT_EQ(counts({ ResourceOwner::webview("main", "main"), ResourceOwner::window("main") }),
        (std::vector<size_t> { 0, 0 }));
}

TEST_F(LifecycleTest, TheExitEventEmptiesEveryTable)
{
    webview_window("main");
    const auto page_table = ResourceOwner::webview("main", "main");
    fill({ page_table, ResourceOwner::window("main"), ResourceOwner::application() });

    EXPECT_EQ(lifecycle.on_exit(), 3u);
    EXPECT_EQ(counts({ page_table, ResourceOwner::window("main"), ResourceOwner::application() }),
        (std::vector<size_t> { 0, 0, 0 }));
}

TEST_F(LifecycleTest, APageWhoseContentProcessEndedLoadsAgainFromWhereItWas)
{
    auto* page = webview_window("main");
    auto& headless = static_cast<platform::headless::WebViewImpl&>(*page);
    page->load_url("https://app.example/second#part");

    shell.simulate_content_process_end(*page);
    EXPECT_EQ(headless.navigations(),
        (std::vector<std::string> {
            "https://app.example/", "https://app.example/second#part", "https://app.example/second#part" }));
    EXPECT_EQ(headless.reload_count(), 0);
}

TEST_F(LifecycleTest, APageWithoutAnAddressIsReloaded)
{
    platform::Window* frame = window("blank");
    auto* page = *frame->create_webview(platform::headless::webview_params("blank", ""));
    auto& headless = static_cast<platform::headless::WebViewImpl&>(*page);

    shell.simulate_content_process_end(*page);
    EXPECT_EQ(headless.navigations(), std::vector<std::string> { "" });
    EXPECT_EQ(headless.reload_count(), 1);
}

} // namespace
} // namespace pelmora::shell

// The application's own wiring of the lifecycle: what pages create goes with
// the window it was created in, and a page whose content process died loads
// again, on the headless shell.

#include "app_fixture.h"

namespace pelmora::events_test {
namespace {

using bridge::ResourceOwner;

class OwnerLifetimes : public AppFixture { };

TEST_F(OwnerLifetimes, WhatAPageCreatedGoesWithItsWindow)
{
    Answer made = call("plugin:image|new", { { "rgba", { 1, 2, 3, 4 } }, { "width", 1 }, { "height", 1 } });
    ASSERT_TRUE(made.ok) << made;
    auto& resources = app.bridge().services().resources();
    const auto main_page = ResourceOwner::webview("main", "main");
    const auto side_page = ResourceOwner::webview("side", "side");
    resources.add(side_page, std::make_shared<bridge::Resource>());
    ASSERT_EQ(resources.count(main_page), 1u);

    // The user closes `main`; no page keeps it open.
    shell.find_window("main")->request_close();
    EXPECT_EQ(shell.find_window("main"), nullptr);
    EXPECT_EQ(resources.count(main_page), 0u);
    EXPECT_EQ(resources.count(side_page), 1u);
}

TEST_F(OwnerLifetimes, APageWhoseContentProcessDiedLoadsAgain)
{
    main->load_url("https://app.example/elsewhere?page=2");
    shell.simulate_content_process_end(*main);
    EXPECT_EQ(main->navigations().back(), "https://app.example/elsewhere?page=2");
    EXPECT_EQ(main->navigations().size(), 3u);
}

} // namespace
} // namespace pelmora::events_test

#include "shell/lifecycle.h"

#include "platform/headless/headless_shell.h"

#include <gtest/gtest.h>

namespace pelmora::shell {
namespace {

TEST(Lifecycle, CloseRequestsDestroyAndTheLastWindowEndsTheLoop)
{
    platform::headless::HeadlessShell shell;
    bridge::Events events(shell);
    Lifecycle lifecycle(shell, events);
    auto handler = [&](platform::Window& window, const platform::WindowEvent& event) {
        lifecycle.on_window_event(window, event);
    };
    auto* first = *shell.create_window(platform::headless::window_spec("first"), handler);
    auto* second = *shell.create_window(platform::headless::window_spec("second"), handler);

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

} // namespace
} // namespace pelmora::shell

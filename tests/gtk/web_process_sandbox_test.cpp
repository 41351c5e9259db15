// The check that decides whether the web content processes run confined: it
// names what is missing or what bubblewrap said, and on this machine (where the
// test command runs) it finds nothing missing, so the client never falls back here.

#include "platform/gtk/web_process_sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::platform::gtk {
namespace {

struct Case {
    const char* what;
    SandboxTools tools;
    std::string reason; // empty: the confinement can run
};

TEST(WebProcessSandbox, NamesWhyItCannotRun)
{
    const Case cases[] = {
        { "bubblewrap missing", { "/nonexistent/bwrap", "/usr/bin/xdg-dbus-proxy" },
            "/nonexistent/bwrap is not installed" },
        { "bus proxy missing", { "/usr/bin/bwrap", "/nonexistent/xdg-dbus-proxy" },
            "/nonexistent/xdg-dbus-proxy is not installed" },
        // A bubblewrap that cannot make the namespaces fails with a message of its
        // own; one that says nothing is named with its exit status.
        { "bubblewrap failing silently", { "/bin/false", "/usr/bin/xdg-dbus-proxy" },
            "/bin/false: Child process exited with code 1" },
        { "bubblewrap failing with a message", { "/bin/ls", "/usr/bin/xdg-dbus-proxy" },
            "/bin/ls: unrecognized option '--unshare-all'" },
        { "the installed tools", {}, "" },
    };
    for (const auto& c : cases) {
        auto reason = sandbox_unavailable(c.tools);
        EXPECT_EQ(reason.value_or(""), c.reason) << c.what;
    }
}

} // namespace
} // namespace pelmora::platform::gtk

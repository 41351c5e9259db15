#pragma once

// The engine's web content processes load remote pages, so they run confined:
// bubblewrap gives each one its own mount, PID, IPC, UTS and network namespaces
// and a view of the file system without the user's files, and a seccomp filter
// on top. A machine that cannot create the namespaces (user namespaces switched
// off, or allowed only to programs with a security profile, and none installed)
// runs them unconfined instead of failing to start, and says so on standard error.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace pelmora::platform::gtk {

// The helper programs the engine starts the confined processes through, at the
// places the engine was built to find them.
struct SandboxTools {
    std::string bubblewrap { "/usr/bin/bwrap" };
    std::string bus_proxy { "/usr/bin/xdg-dbus-proxy" };
};

// Why the confinement cannot run on this machine (a helper is missing, or
// bubblewrap cannot create the namespaces: it is tried once, on `true`), or
// nothing when it can.
std::optional<std::string> sandbox_unavailable(const SandboxTools& tools);

// Turns the confinement on for every web process of `context`, before its first
// one starts; where it cannot run, writes one line saying so and leaves it off.
// Returns whether it is on.
bool confine_web_processes(WebKitWebContext* context, const SandboxTools& tools = {});

} // namespace pelmora::platform::gtk

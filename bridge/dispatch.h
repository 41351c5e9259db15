#pragma once

// The hand-over from the common call handling to the commands: an admitted call
// with its caller and its resolver.

#include <span>
#include <string>

#include "acl/grant.h"
#include "bridge/call.h"
#include "bridge/resolver.h"

namespace pelmora::bridge {

// The web view that made a call and its window.
struct Caller {
    std::string webview_label;
    std::string window_label;
};

struct AdmittedCall {
    CallRequest request;
    Caller caller;
    // The grant entries that admitted the call (none for unexamined calls).
    std::span<const acl::CommandGrant> grants;
    Resolver resolver;
};

// Finds the command of an admitted call and starts it; answers "plugin {} not
// found" or "Command {} not found" when there is none. The module registry
// (bridge/registry.h) is the implementation.
class CommandRouter {
public:
    virtual ~CommandRouter() = default;
    virtual void route(AdmittedCall call) = 0;
};

} // namespace pelmora::bridge

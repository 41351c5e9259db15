#pragma once

// The common handling of every call, whichever transport brought it: classify
// the calling page, check the invocation key, ask the access policy, and hand
// the admitted call to the commands.

#include <string>

#include "base/url.h"
#include "bridge/call.h"
#include "bridge/dispatch.h"
#include "bridge/resolver.h"

namespace pelmora::bridge {

class CallHandler {
public:
    // `frontend` (the hosted address; may be null) outlives the handler.
    CallHandler(std::string invoke_key, const url::Url* frontend);

    // Until a router is set, every call in plugin form answers "plugin {} not
    // found" and any other "Command {} not found".
    void set_router(CommandRouter* router) { router_ = router; }

    // A call with a wrong key is dropped unanswered, with one line on standard
    // error. A refused call answers "Command {} not allowed by ACL". The
    // channel-fetch command is never examined.
    void handle(CallRequest request, Caller caller, Resolver resolver) const;

    const std::string& invoke_key() const { return invoke_key_; }

private:
    std::string invoke_key_;
    const url::Url* frontend_;
    CommandRouter* router_ { nullptr };
};

} // namespace pelmora::bridge

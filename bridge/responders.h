#pragma once

// Resolvers for the two transports: a scheme response, or an evaluated call of
// the page's runCallback (the post-message path).

#include <cstdint>
#include <string>

#include "bridge/call.h"
#include "bridge/pages.h"
#include "bridge/resolver.h"
#include "platform/shell.h"

namespace pelmora::bridge {

Resolver scheme_resolver(platform::SchemeResponder respond);

// The answering script: runCallback with the callback id and the data for a
// success, with the error id and the message for a failure; long JSON objects
// and arrays go through JSON.parse.
std::string reply_script(const CallReply& reply, uint32_t callback, uint32_t error);

Resolver evaluation_resolver(ScriptSink page, uint32_t callback, uint32_t error);

} // namespace pelmora::bridge

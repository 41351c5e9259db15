#pragma once

// The resource table that a command's results go into: the calling web view's.

#include "bridge/resource_tables.h"
#include "commands/answering.h"

namespace pelmora::commands {

inline bridge::ResourceOwner caller_table(const Invocation& call)
{
    return bridge::ResourceOwner::webview(call.webview_label, call.window_label);
}

} // namespace pelmora::commands

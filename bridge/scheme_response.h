#pragma once

// Responses of the `ipc` scheme. Every one carries the CORS headers: without
// them the page sees a failed fetch even though the command has already run.

#include <string>

#include "bridge/call.h"
#include "platform/types.h"

namespace pelmora::bridge {

// Status 200 with Pelmora-Response "ok" or "error" and the JSON text, the raw
// bytes, or the failure message as a JSON string.
platform::SchemeResponse reply_response(CallReply reply);

// OPTIONS: 200, "Access-Control-Allow-Headers: *", no body.
platform::SchemeResponse preflight_response();

// Any method but POST and OPTIONS: 405, "only POST and OPTIONS are allowed".
platform::SchemeResponse method_not_allowed_response();

// A request that cannot become a call: 500, text/plain `message`.
platform::SchemeResponse refusal_response(std::string message);

// The web view that made the request is gone.
inline constexpr std::string_view webview_gone_message = "failed to acquire webview reference";

} // namespace pelmora::bridge

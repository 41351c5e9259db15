#pragma once

// Turning a string that a page passed to `window.ipc.postMessage` into a call.

#include <expected>
#include <string>
#include <string_view>

#include "bridge/call.h"

namespace pelmora::bridge {

// A JSON object with `cmd` (string), `callback` and `error` (u32), `payload`
// (any value), `invokeKey` (string), all required, and optionally `options`:
// `headers` (an object of strings; each name and value must be a valid header
// field, else "invalid header `{name}` `{value}`") and `customProtocolIpcBlocked`
// (boolean; read, with no effect on this platform). Unknown members are ignored.
// Fails with the JSON reader's message (Malformed).
//
// The invocation key is looked at first, in a pass over the text that builds
// nothing: a message without an `invokeKey` string, or with one other than
// `expected_key`, is refused as WrongKey (the caller drops it) before its value
// is built or its shape read. A text that is not valid JSON is refused as
// Malformed, with the parser's message, when the key can still be found in it
// (a lenient scan) and is right; else as WrongKey.
std::expected<CallRequest, RequestRefusal> parse_post_message(
    std::string_view text, std::string frame_url, std::string_view expected_key);

} // namespace pelmora::bridge

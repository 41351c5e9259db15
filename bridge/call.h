#pragma once

// A call from a page as the host sees it, whichever transport brought it, and
// the answer a command gives.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json_reader.h"
#include "bridge/call_reply.h"
#include "platform/types.h"

namespace pelmora::bridge {

// The payload: JSON (from an "application/json" body or a post message) or the
// raw bytes of an "application/octet-stream" body.
using Body = std::variant<json::Value, Bytes>;

struct CallRequest {
    std::string command; // exactly as sent, e.g. "plugin:window|inner_size"
    uint32_t callback { 0 };
    uint32_t error { 0 };
    Body body;
    // Every request header (scheme), or the `headers` of the call's options (post message).
    platform::HeaderList headers;
    // The calling page: the Origin header (scheme) or the sending frame's URL (post message).
    std::string page_address;
    std::string invoke_key; // as presented
    // Whether the answer can carry event deliveries to the calling page's own
    // listeners (read by the page's invocation script from the scheme's answer
    // or a message's reply, or run by the answering script).
    bool answer_carries_deliveries { false };
};

// Why a request or a post message does not become a call.
struct RequestRefusal {
    enum class Kind {
        Malformed, // answered with `message` (a 500 response, or console.error in the page and the
                   // message's reply)
        WrongKey, // no right key (wrong, or none presented): dropped without an answer
    };
    Kind kind;
    std::string message;
};

} // namespace pelmora::bridge

#pragma once

// A call from a page as the host sees it, whichever transport brought it, and
// the answer a command gives.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json_reader.h"
#include "platform/types.h"

namespace pelmora::bridge {

using Bytes = std::vector<uint8_t>;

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

// Where a delivery to a page stands among the others to it: its place, and the
// page callbacks of the carried answers (below) sent there before it, which
// the page runs first.
struct DeliveryOrder {
    uint64_t sequence { 0 };
    std::vector<uint32_t> after;
};

// An emit's deliveries to the listeners of the page that emitted it, sent with
// the emit's answer instead of as a script of their own: the page runs them
// before it hands over the answer.
struct CarriedDelivery {
    std::string event;
    std::string payload_json;
    std::string listener_ids; // as runs, "5000-5999,6010"
    DeliveryOrder order;
};

namespace reply {
struct Json {
    std::string text;
    // Only on answers whose call had `answer_carries_deliveries`.
    std::optional<CarriedDelivery> delivery {};
};
struct Raw {
    Bytes bytes;
};
// Every failure of this program is a message; it travels as a JSON string.
struct Failure {
    std::string message;
};
} // namespace reply

using CallReply = std::variant<reply::Json, reply::Raw, reply::Failure>;

} // namespace pelmora::bridge

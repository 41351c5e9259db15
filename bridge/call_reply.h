#pragma once

// The answer side of a call, without the JSON library: what the channels and
// the event deliveries hand on, as text or bytes. bridge/call.h adds the call
// itself, whose JSON body needs the library.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelmora::bridge {

using Bytes = std::vector<uint8_t>;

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

#pragma once

// Turning a request of the `ipc` scheme into a call. Pure functions over the
// request's bytes, apart from the one call that reads the body.
//
// Order: command, content type, key header, key comparison, Origin, callback
// header, error header, body. The key is compared as soon as it is read, and
// the body is read only for a request that carries the right key: the engine
// can crash while producing some page-made bodies, and any page of any origin
// can send a request, so a request without the key must never get that far.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/call.h"
#include "platform/types.h"

namespace pelmora::bridge {

// Everything a request says before its body.
struct RequestHead {
    std::string command;
    std::string media_type; // essence, e.g. "application/json"
    std::string invoke_key;
    std::string origin; // the Origin header, a valid absolute URL
    uint32_t callback { 0 };
    uint32_t error { 0 };
};

// The command named by a request address: the path without its leading "/",
// percent-decoded, invalid UTF-8 replaced.
std::string command_from_uri(std::string_view uri);

std::expected<RequestHead, RequestRefusal> parse_request_head(
    std::string_view uri, const platform::HeaderList& headers, std::string_view expected_key);

// `bytes` is the body as read (nothing when the request had none).
std::expected<Body, std::string> parse_request_body(
    std::string_view media_type, std::optional<std::vector<uint8_t>> bytes);

// The refusal for a body that could not be read, `reason` saying why.
std::string unreadable_body_message(std::string_view reason);

// The whole request; `request.read_body` is called (once) only after the head
// parsed and the key matched.
std::expected<CallRequest, RequestRefusal> parse_scheme_request(
    const platform::SchemeRequest& request, std::string_view expected_key);

} // namespace pelmora::bridge

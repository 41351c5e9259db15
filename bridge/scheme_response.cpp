/*
 * Builds the scheme's responses on top of with_cors, which sets the status, content type and CORS
 * headers they share. A command's reply goes through ReplyEncoder, which picks the body format and
 * marks the outcome in the response header. Preflight answers and refusals skip the encoder and do
 * not set that header.
 */
#include "bridge/scheme_response.h"

#include <fmt/format.h>

#include "bridge/event_scripts.h"
#include "bridge/protocol.h"
#include "bridge/script_literals.h"

namespace pelmora::bridge {

namespace {

// A cross-origin page can read a custom header only if it is listed as exposed. A response that
// adds another such header therefore has to pass a longer list in `exposed`.
platform::SchemeResponse with_cors(
    uint16_t status, std::string_view content_type, std::string exposed = std::string(response_header))
{
    platform::SchemeResponse response;
    response.status = status;
    response.content_type = std::string(content_type);
    response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    response.headers.emplace_back("Access-Control-Expose-Headers", std::move(exposed));
    return response;
}

Bytes bytes_of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

platform::SchemeResponse text_response(uint16_t status, std::string_view text)
{
    auto response = with_cors(status, "text/plain");
    response.body = bytes_of(text);
    return response;
}

// Takes the alternatives by non-const reference so that raw bytes can be moved into the body
// instead of copied.
struct ReplyEncoder {
    platform::SchemeResponse operator()(reply::Json& json) const
    {
        if (json.delivery)
            return carrying(json.text, *json.delivery);
        auto response = with_cors(200, json_media_type);
        response.headers.emplace_back(std::string(response_header), "ok");
        response.body = bytes_of(json.text);
        return response;
    }
    static platform::SchemeResponse carrying(std::string_view answer, const CarriedDelivery& delivery)
    {
        auto response
            = with_cors(200, json_media_type, fmt::format("{}, {}", response_header, delivery_header));
        // The outcome header is the same as for a plain answer; the delivery header tells the page
        // that the body is an array whose first element is the answer.
        response.headers.emplace_back(std::string(response_header), "ok");
        response.headers.emplace_back(std::string(delivery_header), "1");
        // The answer and payload are JSON text already and go in as they are; the event name and
        // listener ids are plain text and need quoting. Answer 1, event e and payload 2 start the
        // body as [1,"e",2.
        std::string body = fmt::format("[{},{},{},{},{}]", answer, json_string_literal(delivery.event),
            delivery.payload_json, json_string_literal(delivery.listener_ids),
            delivery_order_text(delivery.order));
        response.body = bytes_of(body);
        return response;
    }
    platform::SchemeResponse operator()(reply::Raw& raw) const
    {
        auto response = with_cors(200, octet_stream_media_type);
        response.headers.emplace_back(std::string(response_header), "ok");
        response.body = std::move(raw.bytes);
        return response;
    }
    platform::SchemeResponse operator()(reply::Failure& failure) const
    {
        // A failed command still has status 200: the exchange itself worked, and the page learns
        // of the failure from the header.
        auto response = with_cors(200, json_media_type);
        response.headers.emplace_back(std::string(response_header), "error");
        response.body = bytes_of(json_string_literal(failure.message));
        return response;
    }
};

} // namespace

platform::SchemeResponse reply_response(CallReply reply)
{
    // The reply is passed as an lvalue on purpose, since the encoder's non-const references would
    // not bind to a moved variant.
    return std::visit(ReplyEncoder {}, reply);
}

platform::SchemeResponse preflight_response()
{
    auto response = with_cors(200, "text/plain");
    response.headers.emplace_back("Access-Control-Allow-Headers", "*");
    return response;
}

platform::SchemeResponse method_not_allowed_response()
{
    return text_response(405, "only POST and OPTIONS are allowed");
}

platform::SchemeResponse refusal_response(std::string message)
{
    return text_response(500, message);
}

} // namespace pelmora::bridge

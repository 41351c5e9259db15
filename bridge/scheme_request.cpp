/*
 * Parses an `ipc` request in two stages, head then body, and gives either a complete call or a
 * refusal. The head stage stops at the first header that is missing or wrong, so the order of its
 * checks decides which refusal a request with several faults gets. parse_scheme_request joins the
 * stages and reads the body only after the head has been accepted. Plain error strings from the
 * helpers become Malformed refusals, while a wrong key has a kind of its own.
 */
#include "bridge/scheme_request.h"

#include <fmt/format.h>

#include "base/percent.h"
#include "base/url.h"
#include "bridge/header_fields.h"
#include "bridge/invoke_key.h"
#include "bridge/json_text.h"
#include "bridge/media_type.h"
#include "bridge/protocol.h"

namespace pelmora::bridge {

namespace {

RequestRefusal malformed(std::string message)
{
    return RequestRefusal { RequestRefusal::Kind::Malformed, std::move(message) };
}

} // namespace

// Cuts the address down by hand, so it cannot fail: an address without a path gives an empty
// command. After the scheme is dropped, "//host/a%3Fb?c" loses its host, then its query, then the
// slash, and "a%3Fb" decodes to "a?b".
std::string command_from_uri(std::string_view uri)
{
    std::string_view rest = uri;
    if (auto colon = rest.find(':'); colon != std::string_view::npos)
        rest.remove_prefix(colon + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // find_first_of gives npos when nothing follows the host; the min turns that into the full
        // length, since remove_prefix must not exceed the size.
        rest.remove_prefix(std::min(rest.find_first_of("/?#"), rest.size()));
    }
    std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    if (path.starts_with('/'))
        path.remove_prefix(1);
    // Decoding comes last, so an escaped "?", "#" or "/" stays part of the name instead of
    // splitting the address.
    return percent_decode_lossy(path);
}

std::expected<RequestHead, RequestRefusal> parse_request_head(
    std::string_view uri, const platform::HeaderList& headers, std::string_view expected_key)
{
    RequestHead head;
    head.command = command_from_uri(uri);

    auto media_type = request_media_type(find_header(headers, "Content-Type"));
    if (!media_type)
        return std::unexpected(malformed(std::move(media_type.error())));
    head.media_type = std::move(*media_type);

    auto key = required_text_header(headers, invoke_key_header);
    if (!key)
        return std::unexpected(malformed(std::move(key.error())));
    // From here on the sender is known to hold the key. The refusal has an empty message, so
    // callers have to tell it apart by its kind.
    if (!invoke_key_matches(*key, expected_key))
        return std::unexpected(RequestRefusal { RequestRefusal::Kind::WrongKey, {} });
    head.invoke_key = std::string(*key);

    auto origin = find_header(headers, "Origin");
    if (!origin)
        return std::unexpected(malformed("missing Origin header"));
    if (!is_visible_ascii(*origin))
        return std::unexpected(malformed("Origin header value must be a string"));
    if (!url::parse(*origin))
        return std::unexpected(malformed("Origin header is not a valid URL"));
    // Keeps the header's own text; the parsed URL above serves only as a check.
    head.origin = std::string(*origin);

    auto callback = required_u32_header(headers, callback_header);
    if (!callback)
        return std::unexpected(malformed(std::move(callback.error())));
    head.callback = *callback;

    auto error = required_u32_header(headers, error_header);
    if (!error)
        return std::unexpected(malformed(std::move(error.error())));
    head.error = *error;
    return head;
}

std::expected<Body, std::string> parse_request_body(
    std::string_view media_type, std::optional<std::vector<uint8_t>> bytes)
{
    // A missing body and an empty one are the same for raw bytes: both give an empty byte list.
    if (media_type == octet_stream_media_type)
        return Body { bytes ? std::move(*bytes) : Bytes {} };
    if (media_type == json_media_type) {
        // Empty text is not valid JSON, so a command called without arguments gets an empty object
        // rather than a parse error.
        if (!bytes || bytes->empty())
            return Body { json::Value::object() };
        auto value
            = parse_json_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                PackedBytes::TopLevelMembers);
        if (!value)
            return std::unexpected(std::move(value.error()));
        return Body { std::move(*value) };
    }
    return std::unexpected(fmt::format("content type {} is not implemented", media_type));
}

std::string unreadable_body_message(std::string_view reason)
{
    return fmt::format("failed to read the request body: {}", reason);
}

std::expected<CallRequest, RequestRefusal> parse_scheme_request(
    const platform::SchemeRequest& request, std::string_view expected_key)
{
    auto head = parse_request_head(request.uri, request.headers, expected_key);
    if (!head)
        return std::unexpected(std::move(head.error()));
    // A media type that is refused anyway needs no body; a request without a
    // reader has an empty one.
    bool body_wanted = head->media_type == json_media_type || head->media_type == octet_stream_media_type;
    // Stays unset when the body is not wanted or there is no reader; parse_request_body accepts
    // that for both supported types.
    std::optional<std::vector<uint8_t>> bytes;
    if (body_wanted && request.read_body) {
        platform::RequestBody read = request.read_body();
        if (!read)
            return std::unexpected(malformed(unreadable_body_message(read.error())));
        bytes = std::move(*read);
    }
    // A media type that skipped the read ends here too, with the "is not implemented" refusal, so
    // the list of supported types must match the one in body_wanted.
    auto body = parse_request_body(head->media_type, std::move(bytes));
    if (!body)
        return std::unexpected(malformed(std::move(body.error())));
    // The head is local, so its strings are moved out; the request is const, so its headers are
    // copied.
    return CallRequest {
        .command = std::move(head->command),
        .callback = head->callback,
        .error = head->error,
        .body = std::move(*body),
        .headers = request.headers,
        .page_address = std::move(head->origin),
        .invoke_key = std::move(head->invoke_key),
    };
}

} // namespace pelmora::bridge

/*
 * Turns the text of a posted message into a call request, or into a refusal that tells a wrong key
 * from a malformed message. The key is checked on the raw text first; only then is the text parsed
 * and its members walked into optionals, with the headers filled in along the same walk. The
 * required members are checked for presence last, and the collected parts are moved into the
 * request.
 */
#include "bridge/post_message.h"

#include <array>

#include <fmt/format.h>

#include "bridge/header_fields.h"
#include "bridge/invoke_key.h"
#include "bridge/json_text.h"
#include "bridge/lenient_member_scan.h"
#include "bridge/protocol.h"

namespace pelmora::bridge {

namespace {

// A name's position here is the index that the switch in parse_post_message receives, so "cmd" is
// 0 and "options" is 5. Reordering the rows means renumbering the cases.
constexpr std::array<json::FieldNames, 6> message_fields { {
    { "cmd" },
    { "callback" },
    { "error" },
    { "payload" },
    { invoke_key_field },
    { "options" },
} };

// "headers" has to stay first, because read_options_into picks it out by index 0.
constexpr std::array<json::FieldNames, 2> option_fields { {
    { "headers" },
    { "customProtocolIpcBlocked" },
} };

std::expected<void, std::string> read_headers_into(const json::Value& value, platform::HeaderList& headers)
{
    // Cleared before the null check, so a null leaves an empty list. After a failure the list may
    // still hold the headers read up to then; parse_post_message drops it along with the message.
    headers.clear();
    if (value.is_null())
        return {};
    if (!value.is_object())
        return std::unexpected(json::invalid_type(value, "a map"));
    // A name given twice fails the whole message instead of one value quietly winning.
    if (auto repeated = json::repeated_key(value))
        return std::unexpected(json::duplicate_field(*repeated));
    for (const auto& [name, field] : value.items()) {
        auto text = json::read<std::string>(field);
        if (!text)
            return std::unexpected(std::move(text.error()));
        if (!is_header_name(name) || !is_header_value(*text))
            return std::unexpected(fmt::format("invalid header `{}` `{}`", name, *text));
        headers.emplace_back(name, std::move(*text));
    }
    return {};
}

std::expected<void, std::string> read_options_into(const json::Value& value, platform::HeaderList& headers)
{
    if (value.is_null())
        return {};
    return json::walk_object(
        value, "struct CallOptions", option_fields,
        [&](size_t field, const json::Value& member) -> std::expected<void, std::string> {
            if (field == 0)
                return read_headers_into(member, headers);
            std::optional<bool> blocked; // read for its form only: no effect on this platform
            // A value of the wrong type still fails the message, although a right one is then
            // thrown away.
            return json::read_into(member, blocked);
        },
        json::UnknownKeys::Ignore);
}

} // namespace

std::expected<CallRequest, RequestRefusal> parse_post_message(
    std::string_view text, std::string frame_url, std::string_view expected_key)
{
    auto malformed = [](std::string message) {
        return std::unexpected(RequestRefusal { RequestRefusal::Kind::Malformed, std::move(message) });
    };

    // Only a message that presents the right key, and no other, is answered:
    // one whose key is missing, not a string or wrong is dropped before its
    // value is built. A text the parser refuses is answered with the parser's
    // message when the key is found in it anyway: the page's promise must settle.
    auto wrong_key = [] { return std::unexpected(RequestRefusal { RequestRefusal::Kind::WrongKey, {} }); };
    // The text may hold the key member more than once, so each one found has to match: a right key
    // beside a wrong one is refused. The empty list needs its own test, since the loop alone would
    // let a message without a key through.
    auto presents_key = [&](const auto& keys) {
        if (keys.empty())
            return false;
        for (const auto& key : keys)
            if (!invoke_key_matches(key, expected_key))
                return false;
        return true;
    };
    auto keys = scan_member_strings(text, invoke_key_field);
    if (!keys) {
        if (!presents_key(scan_member_strings_leniently(text, invoke_key_field)))
            return wrong_key();
        return malformed(std::move(keys.error()));
    }
    if (!presents_key(*keys))
        return wrong_key();

    auto value = parse_json_text(text, PackedBytes::PayloadMembers);
    if (!value)
        return malformed(std::move(value.error()));

    std::optional<std::string> command;
    std::optional<uint32_t> callback;
    std::optional<uint32_t> error;
    std::optional<json::Value> payload;
    std::optional<std::string> invoke_key;
    platform::HeaderList headers;

    auto walked = json::walk_object(
        *value, "struct CallMessage", message_fields,
        [&](size_t field, const json::Value& member) -> std::expected<void, std::string> {
            // For the string and number members, emplace() fills the optional before the reader
            // writes into it, so one that is still empty after the walk means the member was
            // absent. A payload of JSON null counts as present, because the optional then holds a
            // null value.
            switch (field) {
            case 0:
                return json::read_into(member, command.emplace());
            case 1:
                return json::read_into(member, callback.emplace());
            case 2:
                return json::read_into(member, error.emplace());
            case 3:
                payload = member;
                return {};
            case 4:
                return json::read_into(member, invoke_key.emplace());
            default:
                return read_options_into(member, headers);
            }
        },
        json::UnknownKeys::Ignore);
    if (!walked)
        return malformed(std::move(walked.error()));

    // With several members absent, the first in this order is named: a message holding only the
    // key and "error" is refused for "cmd".
    auto missing = [&](std::string_view field) { return malformed(json::missing_field(field)); };
    if (!command)
        return missing("cmd");
    if (!callback)
        return missing("callback");
    if (!error)
        return missing("error");
    if (!payload)
        return missing("payload");
    if (!invoke_key)
        return missing(invoke_key_field);

    return CallRequest {
        .command = std::move(*command),
        .callback = *callback,
        .error = *error,
        .body = Body { std::move(*payload) },
        .headers = std::move(headers),
        .page_address = std::move(frame_url),
        .invoke_key = std::move(*invoke_key),
    };
}

} // namespace pelmora::bridge

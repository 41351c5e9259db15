/*
 * Turns a finished call's reply into what each transport delivers. The scheme path hands the whole
 * reply to reply_response, while the post-message path builds either JSON text for the message's
 * own reply or a script for the page to run. Each resolver owns its responder or page sink by
 * capture, so it can answer after the function that made it has returned. Both text forms are
 * chosen by visiting the reply's alternatives: JSON, raw bytes or failure.
 */
#include "bridge/responders.h"

#include <fmt/format.h>

#include "bridge/byte_array_text.h"
#include "bridge/event_scripts.h"
#include "bridge/json_text.h"
#include "bridge/scheme_response.h"
#include "bridge/script_literals.h"

namespace pelmora::bridge {

Resolver scheme_resolver(platform::SchemeResponder respond)
{
    return Resolver(
        [respond = std::move(respond)](CallReply reply) { respond(reply_response(std::move(reply))); });
}

std::string reply_script(const CallReply& reply, uint32_t callback, uint32_t error)
{
    // A local struct cannot use the function's parameters, so the two ids are copied into members.
    // Only a failure uses the error id.
    struct Script {
        uint32_t callback;
        uint32_t error;
        std::string operator()(const reply::Json& json) const
        {
            if (json.delivery)
                return carried_answer_script(*json.delivery, callback, reply_source(json.text));
            return run_callback_script(callback, reply_source(json.text));
        }
        std::string operator()(const reply::Raw& raw) const
        {
            return run_callback_script(callback, reply_source(std::span<const uint8_t>(raw.bytes)));
        }
        std::string operator()(const reply::Failure& failure) const
        {
            return run_callback_script(error, reply_source(json_string_literal(failure.message)));
        }
    };
    return std::visit(Script { callback, error }, reply);
}

Resolver evaluation_resolver(ScriptSink page, uint32_t callback, uint32_t error)
{
    return Resolver([page = std::move(page), callback, error](
                        CallReply reply) { page(reply_script(reply, callback, error)); });
}

std::optional<std::string> reply_text(const CallReply& reply)
{
    // Visitor that builds the array text. Values that are already JSON go in unquoted, while
    // messages, event names and listener ids are quoted first.
    struct Text {
        std::string operator()(const reply::Json& json) const
        {
            if (!json.delivery)
                return framed("[true,", json.text);
            const CarriedDelivery& delivery = *json.delivery;
            return fmt::format("[true,{},{},{},{},{}]", json.text, json_string_literal(delivery.event),
                delivery.payload_json, json_string_literal(delivery.listener_ids),
                delivery_order_text(delivery.order));
        }
        std::string operator()(const reply::Raw& raw) const
        {
            return framed("[true,", write_byte_array_text(raw.bytes));
        }
        std::string operator()(const reply::Failure& failure) const
        {
            return framed("[false,", json_string_literal(failure.message));
        }
        // Joins head, value and the closing bracket in one allocation: "[true," with {"a":1}
        // reserves 6 + 7 + 1 = 14 bytes and gives [true,{"a":1}].
        static std::string framed(std::string_view head, std::string_view value)
        {
            std::string text;
            text.reserve(head.size() + value.size() + 1);
            text.append(head).append(value).push_back(']');
            return text;
        }
    };
    std::string text = std::visit(Text {}, reply);
    // Compares bytes, while script strings count UTF-16 units. UTF-8 never has fewer bytes than
    // the text has units, so a text that passes also fits in the page.
    if (text.size() >= json_parse_literal_limit)
        return std::nullopt;
    return text;
}

Resolver message_reply_resolver(
    platform::MessageReply reply, ScriptSink page, uint32_t callback, uint32_t error)
{
    return Resolver([reply = std::move(reply), page = std::move(page), callback, error](CallReply answer) {
        // reply_text only reads the answer, so it is still whole when the script has to be built
        // from it instead. Exactly one of the two routes is used.
        if (auto text = reply_text(answer))
            reply(std::move(*text));
        else
            page(reply_script(answer, callback, error));
    });
}

} // namespace pelmora::bridge

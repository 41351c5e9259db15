#include "bridge/responders.h"

#include "bridge/event_scripts.h"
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
    struct Script {
        uint32_t callback;
        uint32_t error;
        std::string operator()(const reply::Json& json) const
        {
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

} // namespace pelmora::bridge

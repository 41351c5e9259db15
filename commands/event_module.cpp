#include "commands/event_module.h"

#include "bridge/event_filter.h"
#include "bridge/event_name.h"
#include "bridge/event_scripts.h"
#include "bridge/event_target.h"
#include "bridge/events.h"
#include "bridge/json_text.h"
#include "bridge/main_thread.h"
#include "bridge/scheme_response.h"

namespace pelmora::commands {

namespace {

void listen(Invocation call)
{
    auto event = call.arg<bridge::EventName>("event");
    if (!event)
        return std::move(call.resolver).reject(std::move(event.error()));
    auto target = call.arg<bridge::TargetDescriptor>("target");
    if (!target)
        return std::move(call.resolver).reject(std::move(target.error()));
    auto handler = call.arg<uint32_t>("handler");
    if (!handler)
        return std::move(call.resolver).reject(std::move(handler.error()));

    bridge::Events& events = call.services.events();
    uint32_t id = events.next_listener_id();
    std::string script = bridge::listen_script(event->value, id, bridge::to_json(*target).dump(), *handler);

    // The page's own table entry comes first: without it a delivery to this id
    // would find nothing there.
    platform::Shell* shell = &call.services.shell();
    auto evaluated = bridge::run_on_main(
        *shell, [shell, label = call.webview_label, script = std::move(script)]() mutable {
            platform::WebView* webview = bridge::find_webview(*shell, label);
            if (webview)
                webview->evaluate_script(std::move(script));
            return webview != nullptr;
        });
    if (!evaluated)
        return std::move(call.resolver).reject(std::move(evaluated.error()));
    if (!*evaluated)
        return std::move(call.resolver).reject(std::string(bridge::webview_gone_message));

    events.page_listeners().record(call.webview_label, event->value, id, std::move(*target));
    std::move(call.resolver).resolve(id);
}

void unlisten(Invocation call)
{
    auto event = call.arg<bridge::EventName>("event");
    if (!event)
        return std::move(call.resolver).reject(std::move(event.error()));
    auto id = call.arg<uint32_t>("eventId");
    if (!id)
        return std::move(call.resolver).reject(std::move(id.error()));
    // The page has already dropped its callback; its table entry stays.
    call.services.events().page_listeners().remove(event->value, *id);
    std::move(call.resolver).resolve(nullptr);
}

// Hands the event to the web views and the host listeners (on the main thread,
// which owns the web views), then answers.
void deliver(Invocation call, const bridge::EventName& event, bridge::EventFilter filter)
{
    auto payload = call.optional_arg<json::Value>("payload");
    if (!payload)
        return std::move(call.resolver).reject(std::move(payload.error()));
    std::string payload_json = "null";
    if (*payload) {
        auto text = bridge::write_json_text(**payload);
        if (!text)
            return std::move(call.resolver).reject(std::move(text.error()));
        payload_json = std::move(*text);
    }
    bridge::Events* events = &call.services.events();
    auto delivered = bridge::run_on_main(call.services.shell(),
        [events, name = event.value, payload_json = std::move(payload_json), filter = std::move(filter)] {
            events->deliver(name, payload_json, filter);
        });
    if (!delivered)
        return std::move(call.resolver).reject(std::move(delivered.error()));
    std::move(call.resolver).resolve(nullptr);
}

void emit(Invocation call)
{
    auto event = call.arg<bridge::EventName>("event");
    if (!event)
        return std::move(call.resolver).reject(std::move(event.error()));
    deliver(std::move(call), *event, bridge::EventFilter::everyone());
}

void emit_to(Invocation call)
{
    auto target = call.arg<bridge::TargetDescriptor>("target");
    if (!target)
        return std::move(call.resolver).reject(std::move(target.error()));
    auto event = call.arg<bridge::EventName>("event");
    if (!event)
        return std::move(call.resolver).reject(std::move(event.error()));
    deliver(std::move(call), *event, bridge::EventFilter::to(*target));
}

} // namespace

Module event_module()
{
    return Module(std::string(event_module_name),
        {
            { "listen", listen },
            { "unlisten", unlisten },
            { "emit", emit },
            { "emit_to", emit_to },
        });
}

} // namespace pelmora::commands

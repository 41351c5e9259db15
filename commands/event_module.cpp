#include "commands/event_module.h"

#include "bridge/event_filter.h"
#include "bridge/event_name.h"
#include "bridge/event_scripts.h"
#include "bridge/event_target.h"
#include "bridge/events.h"
#include "bridge/json_text.h"
#include "bridge/pages.h"
#include "bridge/scheme_response.h"
#include "bridge/services.h"

namespace pelmora::commands {

namespace {

// Every event command runs on the main thread, which owns the web views: a
// listener's table entry and a delivery's scripts go to the pages at once.

Outcome listen(
    const Invocation& call, bridge::EventName event, bridge::TargetDescriptor target, uint32_t handler)
{
    platform::WebView* webview = bridge::find_webview(call.services.shell(), call.webview_label);
    if (!webview)
        return std::unexpected(std::string(bridge::webview_gone_message));
    bridge::Events& events = call.services.events();
    uint32_t id = events.next_listener_id();
    // The page's own table entry comes first: without it a delivery to this id
    // would find nothing there.
    webview->evaluate_script(bridge::listen_script(event.value, id, bridge::to_json(target).dump(), handler));
    events.page_listeners().record(call.webview_label, event.value, id, std::move(target));
    return id;
}

Outcome unlisten(const Invocation& call, bridge::EventName event, uint32_t id)
{
    // The page has already dropped its callback; its table entry stays.
    call.services.events().page_listeners().remove(event.value, id);
    return nullptr;
}

// Evaluates one script in each web view that listens, calls the host's
// listeners, then answers. Where the answer can carry them, the deliveries to
// the emitting page's own listeners go with it: a script of their own would
// reach the page as a second message, which the engine runs before the answer
// and which delays the answer by about as much as a whole small call.
ReplyOutcome deliver(const Invocation& call, const bridge::EventName& event,
    const bridge::EventFilter& filter, const std::optional<json::Value>& payload)
{
    std::string payload_json = "null";
    if (payload) {
        auto text = bridge::write_json_text(*payload);
        if (!text)
            return std::unexpected(std::move(text.error()));
        payload_json = std::move(*text);
    }
    std::optional<bridge::Events::Carrier> carrier;
    if (call.carrier_callback)
        carrier = bridge::Events::Carrier { call.webview_label, *call.carrier_callback };
    auto carried = call.services.events().deliver(event.value, payload_json, filter, carrier);
    return bridge::reply::Json { "null", std::move(carried) };
}

ReplyOutcome emit(const Invocation& call, bridge::EventName event, std::optional<json::Value> payload)
{
    return deliver(call, event, bridge::EventFilter::everyone(), payload);
}

ReplyOutcome emit_to(const Invocation& call, bridge::TargetDescriptor target, bridge::EventName event,
    std::optional<json::Value> payload)
{
    return deliver(call, event, bridge::EventFilter::to(target), payload);
}

} // namespace

Module event_module()
{
    using bridge::EventName;
    using bridge::TargetDescriptor;
    constexpr auto main = RunsOn::main_thread;
    return Module(std::string(event_module_name),
        {
            answering("listen", main, listen, arg<EventName>("event"), arg<TargetDescriptor>("target"),
                arg<uint32_t>("handler")),
            answering("unlisten", main, unlisten, arg<EventName>("event"), arg<uint32_t>("eventId")),
            answering("emit", main, emit, arg<EventName>("event"), optional_arg<json::Value>("payload")),
            answering("emit_to", main, emit_to, arg<TargetDescriptor>("target"), arg<EventName>("event"),
                optional_arg<json::Value>("payload")),
        });
}

} // namespace pelmora::commands

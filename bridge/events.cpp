/*
 * Delivers an event to the page and host listeners that its filter reaches, and orders page
 * deliveries against answers that carry one. deliver evaluates one script in each matching web
 * view, except that a carrier's own delivery is returned for the caller to send with its answer;
 * host listeners run last, on the calling thread. carriers_ remembers, per web view, the callbacks
 * of recent carried answers, which later deliveries list as predecessors. host_mutex_ guards the
 * host listener table, not the carriers, so deliver and forget_webview must not overlap.
 */
#include "bridge/events.h"

#include <vector>

#include "bridge/event_name.h"
#include "bridge/event_scripts.h"
#include "bridge/json_text.h"

namespace pelmora::bridge {

Events::Events(platform::Shell& shell)
    : shell_(shell)
{
}

std::expected<uint32_t, std::string> Events::listen(
    std::string_view event, TargetDescriptor target, HostListener listener)
{
    if (!is_valid_event_name(event))
        return std::unexpected(host_event_name_refusal(event));
    uint32_t id = next_listener_id();
    std::lock_guard lock(host_mutex_);
    // Shared ownership keeps a listener alive while deliver_to_host calls it, even if it is
    // removed from the table meanwhile.
    host_.emplace(id,
        HostEntry { std::string(event), std::move(target),
            std::make_shared<const HostListener>(std::move(listener)) });
    return id;
}

bool Events::unlisten(uint32_t id)
{
    std::lock_guard lock(host_mutex_);
    return host_.erase(id) != 0;
}

std::optional<CarriedDelivery> Events::deliver(std::string_view event, std::string_view payload_json,
    const EventFilter& filter, std::optional<Carrier> carrier)
{
    std::optional<CarriedDelivery> carried;
    ListenerTable::Matches matches = pages_.matching(event, filter);
    if (!matches.empty()) {
        // The main thread owns the web view list, so walking it here is walking it locked.
        for (platform::Window* window : shell_.windows()) {
            for (platform::WebView* webview : window->webviews()) {
                auto ids = matches.find(webview->label());
                if (ids == matches.end())
                    continue;
                // The carrier's web view gets no script here. If it has no matching listeners,
                // this point is not reached: nothing is carried and the callback is not recorded.
                if (carrier && webview->label() == carrier->webview_label) {
                    carried = CarriedDelivery { std::string(event), std::string(payload_json),
                        listener_id_runs(ids->second), carried_order(webview->label(), carrier->callback) };
                    continue;
                }
                webview->evaluate_script(
                    emit_script(event, payload_json, ids->second, order_for(webview->label())));
            }
        }
    }
    deliver_to_host(event, payload_json, filter);
    return carried;
}

void Events::forget_webview(std::string_view webview_label)
{
    if (auto carriers = carriers_.find(webview_label); carriers != carriers_.end())
        carriers_.erase(carriers);
}

DeliveryOrder Events::next_order(const std::deque<uint32_t>& carriers)
{
    // One sequence serves all web views, so the numbers seen by one of them may have gaps.
    return DeliveryOrder { next_sequence_++, { carriers.begin(), carriers.end() } };
}

std::optional<DeliveryOrder> Events::order_for(std::string_view webview_label)
{
    auto carriers = carriers_.find(webview_label);
    // No answer has carried a delivery to this web view, so there is nothing to follow and the
    // script goes without an order.
    if (carriers == carriers_.end())
        return std::nullopt;
    return next_order(carriers->second);
}

DeliveryOrder Events::carried_order(std::string_view webview_label, uint32_t callback)
{
    auto carriers = carriers_.find(webview_label);
    if (carriers == carriers_.end())
        carriers = carriers_.emplace(std::string(webview_label), std::deque<uint32_t> {}).first;
    // Taken before the callback is added, so a delivery does not name itself: with 4 and 9
    // remembered, callback 12 gets [4,9] and leaves 4, 9, 12, less the oldest if that exceeds the
    // limit.
    DeliveryOrder order = next_order(carriers->second);
    carriers->second.push_back(callback);
    if (carriers->second.size() > remembered_carriers)
        carriers->second.pop_front();
    return order;
}

void Events::deliver_to_host(std::string_view event, std::string_view payload_json, const EventFilter& filter)
{
    // Holds a copy of the matches, so a listener added during this round waits for the next event,
    // and one removed during it is still called.
    std::vector<std::pair<uint32_t, std::shared_ptr<const HostListener>>> reached;
    {
        std::lock_guard lock(host_mutex_);
        for (const auto& [id, entry] : host_) {
            if (entry.event == event && filter.reaches(entry.target))
                reached.emplace_back(id, entry.listener);
        }
    }
    // Called without the lock: a listener may listen, unlisten or emit itself.
    for (const auto& [id, listener] : reached)
        (*listener)(HostEvent { event, payload_json, id });
}

std::expected<void, std::string> Events::emit(
    std::string_view event, const json::Value& payload, const EventFilter& filter)
{
    if (!is_valid_event_name(event))
        return std::unexpected(host_event_name_refusal(event));
    // Written once, before anything is sent, so a payload that cannot be written reaches no
    // listener.
    auto text = write_json_text(payload);
    if (!text)
        return std::unexpected(std::move(text.error()));
    deliver(event, *text, filter);
    return {};
}

} // namespace pelmora::bridge

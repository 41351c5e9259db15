#pragma once

// Events between host and pages: the page listeners that pages record through
// the event module, the host's own listeners, and delivery to both.
//
// One Events per process (it lives in the bridge's Services): its listener id
// counter is the process-wide one, starting at 0.

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "bridge/call_reply.h"
#include "bridge/event_filter.h"
#include "bridge/event_target.h"
#include "bridge/listener_table.h"
#include "platform/shell.h"

namespace pelmora::bridge {

// What a host listener is handed: the event, its payload as JSON text, and the
// listener's own id.
struct HostEvent {
    std::string_view event;
    std::string_view payload_json;
    uint32_t id;
};

// Runs on the main thread, during delivery: it must not wait for the main thread.
using HostListener = std::function<void(const HostEvent&)>;

class Events {
public:
    explicit Events(platform::Shell& shell);

    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Any thread. Every listener, of a page or of the host, takes the next id;
    // ids are never handed out twice.
    uint32_t next_listener_id() { return next_id_.fetch_add(1, std::memory_order_relaxed); }

    // Any thread.
    ListenerTable& page_listeners() { return pages_; }
    const ListenerTable& page_listeners() const { return pages_; }

    // Any thread. A host listener for `event` that an emission reaches as it
    // would reach a page listener with `target`. Refuses a name that breaks the
    // event-name rule.
    std::expected<uint32_t, std::string> listen(
        std::string_view event, TargetDescriptor target, HostListener);
    // Any thread. False when no host listener has that id.
    bool unlisten(uint32_t id);

    // How many of a web view's latest carried answers a delivery names.
    static constexpr size_t remembered_carriers = 32;

    // The page callback that reads the answer of the call that emits: the
    // deliveries to that web view's listeners travel with that answer.
    struct Carrier {
        std::string_view webview_label;
        uint32_t callback;
    };

    // Main thread. Evaluates the emit script once in each web view that has
    // listeners the filter reaches, except the carrier's, whose deliveries it
    // returns for the answer to carry; then calls the host listeners it reaches.
    // `payload_json` must be JSON text ("null" for no payload).
    std::optional<CarriedDelivery> deliver(std::string_view event, std::string_view payload_json,
        const EventFilter& filter, std::optional<Carrier> carrier = std::nullopt);

    // Main thread. A web view that is gone, or starts afresh under its label:
    // its deliveries need no order until it is sent a carried one again.
    void forget_webview(std::string_view webview_label);
    // Main thread. How many web views' deliveries are ordered now.
    size_t ordered_webview_count() const { return carriers_.size(); }

    // Main thread. An event that the host itself raises; refuses a name that
    // breaks the rule and a payload that cannot be written as JSON.
    std::expected<void, std::string> emit(std::string_view event, const json::Value& payload,
        const EventFilter& filter = EventFilter::everyone());

private:
    struct HostEntry {
        std::string event;
        TargetDescriptor target;
        std::shared_ptr<const HostListener> listener;
    };

    void deliver_to_host(std::string_view event, std::string_view payload_json, const EventFilter& filter);
    DeliveryOrder next_order(const std::deque<uint32_t>& carriers);
    // The order of a delivery by script: none until the web view has been sent
    // a carried one.
    std::optional<DeliveryOrder> order_for(std::string_view webview_label);
    // The order of a carried delivery, whose callback later ones then wait for.
    DeliveryOrder carried_order(std::string_view webview_label, uint32_t callback);

    // A carried delivery reaches its page when the page reads the answer, which
    // can be after a later delivery's script has run there. So once a web view
    // has been sent a carried delivery, each delivery to it names its place
    // (a sequence number) and the callbacks of the carried answers sent before
    // it, and the page holds it back until those have run. The last
    // `remembered_carriers` callbacks per web view are named. Main thread.
    uint64_t next_sequence_ { 0 };
    std::map<std::string, std::deque<uint32_t>, std::less<>> carriers_;

    platform::Shell& shell_;
    std::atomic<uint32_t> next_id_ { 0 };
    ListenerTable pages_;
    std::mutex host_mutex_;
    std::map<uint32_t, HostEntry> host_;
};

} // namespace pelmora::bridge

#pragma once

// The host's record of page listeners: per web view label, per event name, the
// listener ids with their targets. Any thread; one lock guards the table.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/event_filter.h"
#include "bridge/event_target.h"

namespace pelmora::bridge {

class ListenerTable {
public:
    // The listener ids of each web view that an emission of `event` with
    // `filter` reaches, in increasing order; web views without one are left out.
    using Matches = std::map<std::string, std::vector<uint32_t>, std::less<>>;

    void record(std::string_view webview_label, std::string_view event, uint32_t id, TargetDescriptor target);
    // Removes listener `id` of `event`, in whichever web view holds it. False
    // when there is none.
    bool remove(std::string_view event, uint32_t id);

    Matches matching(std::string_view event, const EventFilter& filter) const;
    // Whether any web view has a listener for `event` whose target the filter
    // names itself (target Any does not count).
    bool any_named(std::string_view event, const EventFilter& filter) const;

    size_t size() const;

private:
    // Sorted by id. Ids only grow, so a new listener goes at the end, and an
    // emit walks contiguous memory: a node per listener cost an emit to 1000
    // listeners about 25 µs of pointer chasing.
    using Listeners = std::vector<std::pair<uint32_t, TargetDescriptor>>;
    using ByEvent = std::map<std::string, Listeners, std::less<>>;

    mutable std::mutex mutex_;
    std::map<std::string, ByEvent, std::less<>> by_webview_;
};

} // namespace pelmora::bridge

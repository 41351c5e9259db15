/*
 * Keeps a nested lookup, from web view label to event name to a vector of listeners sorted by id.
 * Recording and removing find their place in that vector by binary search, so both rely on its
 * order and keep it. The two queries visit the web views in turn but look only at the listeners of
 * the one event asked for, and leave the choice among them to the filter. Each public method holds
 * the one mutex for its whole walk, so a query sees no half-made change.
 */
#include "bridge/listener_table.h"

#include <algorithm>

namespace pelmora::bridge {

namespace {

// Where listener `id` is, or would go, in an event's sorted listeners.
template<typename Listeners> auto position_of(Listeners& listeners, uint32_t id)
{
    return std::ranges::lower_bound(listeners, id, {}, &Listeners::value_type::first);
}

} // namespace

void ListenerTable::record(
    std::string_view webview_label, std::string_view event, uint32_t id, TargetDescriptor target)
{
    std::lock_guard lock(mutex_);
    auto webview = by_webview_.try_emplace(std::string(webview_label)).first;
    Listeners& listeners = webview->second.try_emplace(std::string(event)).first->second;
    auto at = position_of(listeners, id);
    // An id already present for this web view and event gets its new target in place, so ids stay
    // unique in the vector. With ids 3 and 7, recording 5 inserts before 7, while recording 7
    // again only replaces its target.
    if (at != listeners.end() && at->first == id)
        at->second = std::move(target);
    else
        listeners.emplace(at, id, std::move(target));
}

bool ListenerTable::remove(std::string_view event, uint32_t id)
{
    std::lock_guard lock(mutex_);
    for (auto webview = by_webview_.begin(); webview != by_webview_.end(); ++webview) {
        auto listeners = webview->second.find(event);
        if (listeners == webview->second.end())
            continue;
        auto at = position_of(listeners->second, id);
        // The search may stop at a larger id: 5 among 3 and 7 lands on 7, so the id is compared
        // before anything is erased.
        if (at == listeners->second.end() || at->first != id)
            continue;
        listeners->second.erase(at);
        // Empty maps go too, so a long run of listen and unlisten leaves nothing behind.
        if (listeners->second.empty())
            webview->second.erase(listeners);
        // Erasing ends the life of the loop's iterator, so the return has to follow before the
        // loop can step on.
        if (webview->second.empty())
            by_webview_.erase(webview);
        return true;
    }
    return false;
}

ListenerTable::Matches ListenerTable::matching(std::string_view event, const EventFilter& filter) const
{
    Matches matches;
    std::lock_guard lock(mutex_);
    for (const auto& [label, events] : by_webview_) {
        auto listeners = events.find(event);
        if (listeners == events.end())
            continue;
        std::vector<uint32_t> ids;
        ids.reserve(listeners->second.size());
        for (const auto& [id, target] : listeners->second) {
            if (filter.reaches(target))
                ids.push_back(id);
        }
        if (!ids.empty())
            matches.emplace(label, std::move(ids));
    }
    return matches;
}

bool ListenerTable::any_named(std::string_view event, const EventFilter& filter) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [label, events] : by_webview_) {
        auto listeners = events.find(event);
        if (listeners == events.end())
            continue;
        for (const auto& [id, target] : listeners->second) {
            if (filter.names(target))
                return true;
        }
    }
    return false;
}

size_t ListenerTable::size() const
{
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& [label, events] : by_webview_)
        for (const auto& [event, listeners] : events)
            count += listeners.size();
    return count;
}

} // namespace pelmora::bridge

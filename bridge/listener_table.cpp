#include "bridge/listener_table.h"

namespace pelmora::bridge {

void ListenerTable::record(
    std::string_view webview_label, std::string_view event, uint32_t id, TargetDescriptor target)
{
    std::lock_guard lock(mutex_);
    auto webview = by_webview_.try_emplace(std::string(webview_label)).first;
    auto listeners = webview->second.try_emplace(std::string(event)).first;
    listeners->second.insert_or_assign(id, std::move(target));
}

bool ListenerTable::remove(std::string_view event, uint32_t id)
{
    std::lock_guard lock(mutex_);
    for (auto webview = by_webview_.begin(); webview != by_webview_.end(); ++webview) {
        auto listeners = webview->second.find(event);
        if (listeners == webview->second.end() || listeners->second.erase(id) == 0)
            continue;
        // Empty maps go too, so a long run of listen and unlisten leaves nothing behind.
        if (listeners->second.empty())
            webview->second.erase(listeners);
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

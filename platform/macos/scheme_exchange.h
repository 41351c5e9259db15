#pragma once

// Custom-scheme requests between WKWebView and the core, without AppKit types:
// the engine's tasks stay in a table from their start until they are answered
// or the engine stops them (after which a task must not be touched), and a
// response becomes the header fields of an HTTP response.

#include "platform/shell.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace pelmora::platform::macos {

// The header fields of `response` as one value per name (an NSDictionary holds
// no repeated names): Content-Type from the response's content type, then its
// headers, a repeated name (compared without regard to case) joined with ", "
// under the spelling it first had.
HeaderList response_header_fields(const SchemeResponse& response);

// Wraps `finish` (run on the main thread through `post`) so that only the first
// of any number of answers, from any thread, goes through.
SchemeResponder answer_once(
    std::function<bool(std::function<void()>)> post, std::function<void(SchemeResponse)> finish);

// Main thread only. `Task` is the engine's task handle; `View` names a web view.
template<class Task, class View> class SchemeTaskTable {
public:
    uint64_t add(Task task, View view)
    {
        uint64_t id = next_id_++;
        entries_.emplace(id, Entry { std::move(task), view });
        return id;
    }

    // The task to answer, which leaves the table; null when the engine stopped
    // it or its web view went away.
    std::optional<Task> take(uint64_t id)
    {
        auto found = entries_.find(id);
        if (found == entries_.end())
            return std::nullopt;
        Task task = std::move(found->second.task);
        entries_.erase(found);
        return task;
    }

    const Task* find(uint64_t id) const
    {
        auto found = entries_.find(id);
        return found == entries_.end() ? nullptr : &found->second.task;
    }

    // The engine stopped `task`: it is never answered.
    void stop(const Task& task)
    {
        std::erase_if(entries_, [&task](const auto& entry) { return entry.second.task == task; });
    }

    void release_view(const View& view)
    {
        std::erase_if(entries_, [&view](const auto& entry) { return entry.second.view == view; });
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Task task;
        View view;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t next_id_ { 1 };
};

} // namespace pelmora::platform::macos

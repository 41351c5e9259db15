#pragma once

// Work for the main thread, posted from any thread. The backend wakes the main
// thread only for the first task into an empty queue and then runs all that
// are queued, so a burst of answers costs one wake-up. The wake-up is owed
// again as soon as the last queued task is taken, before it runs: a task that
// runs a nested loop (a context menu, a modal panel) does not hold up what is
// posted while it runs, since the wake-up is served inside the nested loop.

#include <deque>
#include <functional>
#include <mutex>

namespace pelmora::platform::macos {

class MainQueue {
public:
    enum class Posted { Queued, QueuedWake, Closed };

    // Any thread. QueuedWake: the caller must wake the main thread to drain().
    Posted post(std::function<void()> task);

    // Main thread: runs the tasks queued so far, in order, and what they post
    // meanwhile. Returns how many ran. May be entered again from a task (a
    // nested loop's wake-up).
    size_t drain();

    // After close() nothing more is queued and what is queued is dropped (on
    // the calling thread, so captured state is released there).
    void close();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool closed_ { false };
    bool wake_pending_ { false };
};

} // namespace pelmora::platform::macos

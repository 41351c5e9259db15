#include "platform/macos/main_queue.h"

namespace pelmora::platform::macos {

MainQueue::Posted MainQueue::post(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return Posted::Closed;
    tasks_.push_back(std::move(task));
    if (wake_pending_)
        return Posted::Queued;
    wake_pending_ = true;
    return Posted::QueuedWake;
}

size_t MainQueue::drain()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            // Cleared before the last task runs: if it runs a nested loop (a
            // menu, a modal panel), what is posted meanwhile asks for a wake-up
            // of its own, which the nested loop serves, instead of waiting for
            // this drain to go on.
            if (tasks_.empty())
                wake_pending_ = false;
        }
        task();
        ++ran;
    }
}

void MainQueue::close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
    }
}

} // namespace pelmora::platform::macos

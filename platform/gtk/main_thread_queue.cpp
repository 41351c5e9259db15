#include "platform/gtk/main_thread_queue.h"

#include <glib.h>

namespace pelmora::platform::gtk {

namespace {

gboolean run_queued_tasks(gpointer data)
{
    (*static_cast<std::shared_ptr<MainThreadQueue>*>(data))->run_batch();
    return G_SOURCE_REMOVE;
}

void release_queue(gpointer data)
{
    delete static_cast<std::shared_ptr<MainThreadQueue>*>(data);
}

} // namespace

bool MainThreadQueue::post(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    tasks_.push_back(std::move(task));
    if (!scheduled_) {
        scheduled_ = true;
        // Default priority: answers to pages must not wait behind every redraw.
        g_idle_add_full(G_PRIORITY_DEFAULT, run_queued_tasks,
            new std::shared_ptr<MainThreadQueue>(shared_from_this()), release_queue);
    }
    return true;
}

void MainThreadQueue::close()
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
    }
    // The dropped tasks are destroyed here, outside the lock: their captures may post.
}

void MainThreadQueue::run_batch()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        scheduled_ = false;
        if (closed_)
            return;
        batch.swap(tasks_);
    }
    for (auto& task : batch)
        task();
}

} // namespace pelmora::platform::gtk

/*
 * Runs queued tasks on worker threads that share one queue under mutex_. submit appends at the
 * back and wakes a worker; work pops from the front and runs the task with the lock released, so a
 * task can itself submit more. The destructor closes the queue, requests the stop and then joins.
 */
#include "base/task_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace pelmora::tasks {

namespace {

thread_local StopToken worker_stop_token;
thread_local bool is_pool_worker = false;

} // namespace

size_t TaskPool::default_size()
{
    // hardware_concurrency may return 0 when the count is unknown, which clamps to 2; 16 becomes
    // 4.
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4);
}

TaskPool::TaskPool(size_t workers)
{
    workers_.reserve(std::max<size_t>(workers, 1));
    for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i)
        workers_.emplace_back([this, stop = stop_.token()] { work(stop); });
}

TaskPool::~TaskPool()
{
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        // Set under the same lock as the swap, so a later submit is refused and cannot leave a
        // task behind in the queue.
        stopping_ = true;
        dropped.swap(queue_);
    }
    stop_.request_stop();
    wake_.notify_all();
    // Destroyed outside the lock: a task's captures may answer a call as they go.
    dropped.clear();
    for (auto& worker : workers_)
        worker.join();
}

bool TaskPool::submit(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void TaskPool::work(StopToken stop)
{
    worker_stop_token = stop;
    is_pool_worker = true;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            // The wait also ends on a stop; testing the stop first makes a worker exit even with
            // tasks still queued.
            if (stop.stop_requested() || queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // A throwing task must not take the process down; whatever it owned
        // (an unanswered call, say) is released with it.
        try {
            task();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "pelmora: a task failed: %s\n", error.what());
        } catch (...) {
            std::fputs("pelmora: a task failed\n", stderr);
        }
    }
}

StopToken current_stop_token()
{
    return worker_stop_token;
}

bool on_pool_worker()
{
    return is_pool_worker;
}

} // namespace pelmora::tasks

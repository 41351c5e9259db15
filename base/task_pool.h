#pragma once

// A small fixed pool of worker threads on which commands run. Tasks start in
// submission order; with more than one worker they may finish in any order.

#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/move_only_function.h"
#include "base/stop_token.h"

namespace pelmora::tasks {

class TaskPool {
public:
    using Task = MoveOnlyFunction<void()>;

    // Between 2 and 4 workers, following the processor count.
    static size_t default_size();

    explicit TaskPool(size_t workers = default_size());
    // Stops the workers: tasks still queued are destroyed without running, and a
    // worker that waits inside a task (see current_stop_token) is told to give up.
    ~TaskPool();

    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `task`. False (and `task` destroyed) once the pool is stopping.
    bool submit(Task task);

    size_t size() const { return workers_.size(); }

private:
    void work(StopToken stop);

    std::mutex mutex_;
    StopCondition wake_;
    std::deque<Task> queue_;
    bool stopping_ { false };
    StopSource stop_;
    std::vector<std::thread> workers_;
};

// The stop token of the pool worker running the calling task; a token that is
// never stopped on any other thread. Tasks that block (waiting for the main
// thread) watch it so that stopping the pool never waits on them forever.
StopToken current_stop_token();

// True on a pool worker. Commands and their answers run either on a pool worker
// or on the main thread, so off the pool is the main thread.
bool on_pool_worker();

} // namespace pelmora::tasks

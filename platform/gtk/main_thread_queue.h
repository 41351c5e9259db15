#pragma once

// Tasks handed to the main thread from any thread, run by the GLib main loop in
// posting order. Shared by the shell and by every scheme responder, so a late
// responder on a worker thread finds the queue closed instead of a dead shell.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pelmora::platform::gtk {

class MainThreadQueue : public std::enable_shared_from_this<MainThreadQueue> {
public:
    // False once the queue is closed: the task will never run.
    bool post(std::function<void()> task);

    // Refuses every later task and drops the queued ones. Main thread only.
    void close();

    // Runs the tasks queued so far; tasks they post run in a later batch, so
    // other main-loop sources get their turn in between.
    void run_batch();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    bool scheduled_ { false };
    bool closed_ { false };
};

} // namespace pelmora::platform::gtk

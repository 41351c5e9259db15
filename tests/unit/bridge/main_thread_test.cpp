/*
 * Checks how a pool worker hands a closure to the main thread through `run_on_main`, and how the
 * wait ends when no answer can come. The test thread plays the main thread: it pumps the headless
 * shell, ends its loop or leaves it idle, while promises carry results back from the worker. The
 * last test covers the pool's own shutdown.
 */
#include "bridge/main_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "base/task_pool.h"
#include "platform/headless/shell_impl.h"

namespace pelmora::bridge {
namespace {

using namespace std::chrono_literals;

TEST(MainThread, AWorkerGetsTheMainThreadsAnswer)
{
    platform::headless::ShellImpl shell;
    tasks::TaskPool pool(2);
    std::promise<std::expected<int, std::string>> result;
    std::thread::id main_id = std::this_thread::get_id();
    pool.submit([&] {
        result.set_value(run_on_main(shell, [&] { return std::this_thread::get_id() == main_id ? 42 : -1; }));
    });
    auto answer = result.get_future();
    // The closure runs only when this thread pumps the shell, so blocking on the future alone
    // would deadlock with the worker.
    while (answer.wait_for(1ms) != std::future_status::ready)
        shell.run_pending();
    EXPECT_EQ(answer.get(), 42);
}

TEST(MainThread, FailsOnceTheEventLoopHasEnded)
{
    platform::headless::ShellImpl shell;
    shell.run([&] { shell.exit(0); });
    tasks::TaskPool pool(2);
    std::promise<std::expected<void, std::string>> result;
    pool.submit([&] { result.set_value(run_on_main(shell, [] {})); });
    auto answer = result.get_future().get();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), event_loop_closed_message);
}

TEST(MainThread, StoppingThePoolReleasesAWaitingWorker)
{
    platform::headless::ShellImpl shell; // never pumped: the answer never comes
    std::promise<std::expected<int, std::string>> result;
    auto answer = result.get_future();
    std::promise<void> started;
    {
        tasks::TaskPool pool(2);
        pool.submit([&] {
            started.set_value();
            result.set_value(run_on_main(shell, [] { return 1; }));
        });
        // Without this wait the pool could stop while the task is still queued and drop it;
        // `result` would then never be set.
        started.get_future().wait();
        // Leaving the scope stops the pool; it must not wait forever on the worker.
    }
    auto value = answer.get();
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error(), event_loop_closed_message);
}

TEST(TaskPool, DropsQueuedTasksWhenStopped)
{
    struct Counter {
        std::atomic<int>* destroyed;
        ~Counter() { ++*destroyed; }
    };
    std::atomic<int> ran { 0 };
    std::atomic<int> destroyed { 0 };
    std::promise<void> started;
    std::promise<void> release;
    std::jthread releaser;
    {
        tasks::TaskPool pool(1);
        pool.submit([&] {
            started.set_value();
            release.get_future().wait();
            ++ran;
        });
        started.get_future().wait();
        // The single worker is blocked, so these stay queued. Sharing one Counter through a
        // pointer counts each task once, however often its closure is copied.
        for (int i = 0; i < 3; ++i)
            pool.submit([&ran, counter = std::make_shared<Counter>(&destroyed)] { ++ran; });
        // The delay lets the pool's destructor begin while the first task still blocks the worker;
        // released earlier, the worker could go on to the queued tasks.
        releaser = std::jthread([&] {
            std::this_thread::sleep_for(20ms);
            release.set_value();
        });
    }
    // The running task finished; the queued ones were destroyed unrun.
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(destroyed.load(), 3);
}

} // namespace
} // namespace pelmora::bridge

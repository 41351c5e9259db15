#pragma once

// Work that a command needs done on the main thread, which owns every window
// and web view. A command that runs on the main thread does it at once; one on
// a pool worker waits for the answer. The main thread never waits for a worker.

#include <exception>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/task_pool.h"
#include "platform/shell.h"

namespace pelmora::bridge {

inline constexpr std::string_view event_loop_closed_message = "runtime error: the event loop has been closed";

namespace detail {

template<typename R> struct MainThreadResult {
    std::mutex mutex;
    tasks::StopCondition done;
    std::optional<std::expected<R, std::string>> value;
    bool released { false }; // the posted task is gone, run or not
};

// Lives as long as any copy of the posted task: when the shell drops a task
// without running it, the waiting worker still learns that no answer comes.
template<typename R> struct MainThreadTicket {
    explicit MainThreadTicket(std::shared_ptr<MainThreadResult<R>> shared)
        : result(std::move(shared))
    {
    }
    MainThreadTicket(const MainThreadTicket&) = delete;
    MainThreadTicket& operator=(const MainThreadTicket&) = delete;

    std::shared_ptr<MainThreadResult<R>> result;

    ~MainThreadTicket()
    {
        {
            std::lock_guard lock(result->mutex);
            result->released = true;
        }
        result->done.notify_all();
    }
};

} // namespace detail

namespace detail {

template<typename R, typename F> std::expected<R, std::string> run_here(F& work)
{
    try {
        if constexpr (std::is_void_v<R>) {
            work();
            return {};
        } else {
            return work();
        }
    } catch (const std::exception& error) {
        return std::unexpected(std::string("runtime error: ") + error.what());
    }
}

} // namespace detail

// Runs `work` on the main thread and answers its result: at once when called
// there, else posted and waited for. `work` owns what it uses (captures by
// value): a worker told to stop gives up waiting, and the main thread may still
// run the work after that. Fails with "runtime error: the event loop has been
// closed" when the loop has ended (or ends, or the worker pool stops) before
// `work` runs; an exception from `work` fails with "runtime error: {what}".
template<typename F>
auto run_on_main(platform::Shell& shell, F work) -> std::expected<std::invoke_result_t<F&>, std::string>
{
    using R = std::invoke_result_t<F&>;
    if (!tasks::on_pool_worker())
        return detail::run_here<R>(work);

    auto result = std::make_shared<detail::MainThreadResult<R>>();
    auto ticket = std::make_shared<detail::MainThreadTicket<R>>(result);
    bool posted = shell.post([ticket, work = std::move(work)]() mutable {
        auto value = detail::run_here<R>(work);
        {
            std::lock_guard lock(ticket->result->mutex);
            ticket->result->value = std::move(value);
        }
        ticket->result->done.notify_all();
    });
    ticket.reset();
    if (!posted)
        return std::unexpected(std::string(event_loop_closed_message));

    std::unique_lock lock(result->mutex);
    result->done.wait(lock, tasks::current_stop_token(), [&] { return result->value || result->released; });
    if (!result->value)
        return std::unexpected(std::string(event_loop_closed_message));
    return std::move(*result->value);
}

} // namespace pelmora::bridge

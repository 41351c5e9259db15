#pragma once

// Asking threads to give up, and waits that end when they are asked. The standard
// stop tokens and jthread are missing from some standard libraries that the core is
// built with; these keep the same meaning for what the core needs of them.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace pelmora::tasks {

class StopCondition;

namespace detail {

struct StopState {
    std::atomic<bool> stopped { false };
    std::mutex mutex; // guards `waiting`
    std::vector<StopCondition*> waiting;
};

} // namespace detail

// Whether a stop was asked for. A default-constructed token is never stopped.
class StopToken {
public:
    StopToken() = default;

    bool stop_requested() const noexcept { return state_ && state_->stopped.load(std::memory_order_acquire); }
    bool stop_possible() const noexcept { return state_ != nullptr; }

private:
    friend class StopSource;
    friend class StopCondition;
    explicit StopToken(std::shared_ptr<detail::StopState> state)
        : state_(std::move(state))
    {
    }

    std::shared_ptr<detail::StopState> state_;
};

class StopSource {
public:
    StopSource();

    // True for the call that made the request. Wakes every StopCondition wait that
    // watches one of this source's tokens.
    bool request_stop();
    bool stop_requested() const noexcept { return state_->stopped.load(std::memory_order_acquire); }
    StopToken token() const { return StopToken(state_); }

private:
    std::shared_ptr<detail::StopState> state_;
};

// A condition variable whose waits can also end on a stop request, with no lost
// wake-up: the stop is checked under an inner lock that notify_* takes too.
class StopCondition {
public:
    StopCondition() = default;
    StopCondition(const StopCondition&) = delete;
    StopCondition& operator=(const StopCondition&) = delete;

    void notify_one();
    void notify_all();

    // Waits until `ready()` holds (true) or a stop is requested (then `ready()`).
    // `lock` is held whenever `ready` runs, and on return.
    template<typename Lock, typename Ready> bool wait(Lock& lock, const StopToken& stop, Ready ready)
    {
        if (stop.stop_requested())
            return ready();
        Registration registration(stop.state_, *this);
        while (!ready()) {
            std::unique_lock inner(mutex_);
            if (stop.stop_requested()) {
                inner.unlock();
                return ready();
            }
            lock.unlock();
            wake_.wait(inner);
            inner.unlock();
            lock.lock();
        }
        return true;
    }

private:
    // Keeps this condition in the stop state's list for the length of one wait.
    class Registration {
    public:
        Registration(std::shared_ptr<detail::StopState> state, StopCondition& condition);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        std::shared_ptr<detail::StopState> state_;
        StopCondition& condition_;
    };

    std::mutex mutex_;
    std::condition_variable wake_;
};

} // namespace pelmora::tasks

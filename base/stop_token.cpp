#include "base/stop_token.h"

#include <algorithm>

namespace pelmora::tasks {

StopSource::StopSource()
    : state_(std::make_shared<detail::StopState>())
{
}

bool StopSource::request_stop()
{
    // Lock order: the state's mutex, then a condition's inner mutex (in notify_all).
    // A waiter never holds an inner mutex while it takes the state's.
    std::lock_guard lock(state_->mutex);
    if (state_->stopped.exchange(true, std::memory_order_acq_rel))
        return false;
    for (StopCondition* condition : state_->waiting)
        condition->notify_all();
    return true;
}

void StopCondition::notify_one()
{
    {
        std::lock_guard lock(mutex_);
    }
    wake_.notify_one();
}

void StopCondition::notify_all()
{
    {
        std::lock_guard lock(mutex_);
    }
    wake_.notify_all();
}

StopCondition::Registration::Registration(std::shared_ptr<detail::StopState> state, StopCondition& condition)
    : state_(std::move(state))
    , condition_(condition)
{
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    state_->waiting.push_back(&condition_);
}

StopCondition::Registration::~Registration()
{
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    // One entry per wait: the same condition may be waited on by several threads.
    auto found = std::find(state_->waiting.begin(), state_->waiting.end(), &condition_);
    if (found != state_->waiting.end())
        state_->waiting.erase(found);
}

} // namespace pelmora::tasks
